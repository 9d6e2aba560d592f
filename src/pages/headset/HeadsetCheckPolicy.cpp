#include "pages/headset/HeadsetCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/strings/VXUtils.h"

QString HeadsetCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return facts_.manifest.path(testEnvironment);
}

bool HeadsetCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (current.isEmpty()) return false;
    if (!facts_.comparesBluetooth) return VXUtils::versionIsBiger(manifest.kernel_version, current);
    const QString first = current.section(QLatin1Char('/'), 0, 0);
    const QString last = current.section(QLatin1Char('/'), -1, -1);
    return VXUtils::versionIsBiger(manifest.bt_version, last) ||
           VXUtils::versionIsBiger(manifest.kernel_version, first);
}

QString HeadsetCheckPolicy::confirmationTip(const VXUpgradeModel* model) const
{
    const QString tip = VXLocalized("FoundNewVersionTips");
    if (!facts_.confirmationShowsVersions || model == nullptr) return tip;
    return QStringLiteral("%1\n%2/%3").arg(tip, model->kernel_version, model->bt_version);
}
