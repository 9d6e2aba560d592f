#include "pages/speakerphone/CompactSpeakerphoneCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"
#include "pages/speakerphone/Q14MaxCheckPolicy.h"

#include <QStringList>

QString CompactSpeakerphoneCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return manifest_.path(testEnvironment);
}

bool CompactSpeakerphoneCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (comparison_ == Comparison::EitherPart) return Q14MaxCheckPolicy::eitherPartNewer(manifest, current);
    const QString first = current.split(QLatin1Char('/')).value(0);
    return !manifest.master_version.isEmpty() && VXUtils::versionIsBiger(manifest.master_version, first);
}

bool CompactSpeakerphoneCheckPolicy::offersContinueOnly(const Subject& subject) const
{
    return comparison_ == Comparison::Master && currentVersion(subject) == QLatin1String(kNoVersion);
}
