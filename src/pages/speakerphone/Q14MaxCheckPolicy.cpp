#include "pages/speakerphone/Q14MaxCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"

#include <QStringList>

namespace {

bool above(const QString& offered, const QString& current)
{
    return !offered.isEmpty() && VXUtils::versionIsBiger(offered, current);
}

} // namespace

QString Q14MaxCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return manifest_.path(testEnvironment);
}

bool Q14MaxCheckPolicy::canJudge(const Subject& subject) const
{
    return currentVersion(subject).split(QLatin1Char('/')).size() >= 2;
}

bool Q14MaxCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    return eitherPartNewer(manifest, currentVersion(subject));
}

bool Q14MaxCheckPolicy::eitherPartNewer(const VXUpgradeModel& manifest, const QString& current)
{
    const QStringList parts = current.split(QLatin1Char('/'));
    if (parts.size() < 2) return false;
    return above(manifest.bt_version, parts[0]) || above(manifest.kernel_version, parts[1]);
}
