#include "pages/speakerphone/SpeakerphoneCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"

QString SpeakerphoneCheckPolicy::newestVersion(const VXUpgradeModel& manifest) const
{
    const QString& main = facts_.mainPart == MainPart::KernelAdd ? manifest.kernelAdd_version : manifest.kernel_version;
    return QStringLiteral("%1/%2").arg(manifest.bt_version, main);
}

QString SpeakerphoneCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return facts_.manifest.path(testEnvironment);
}

bool SpeakerphoneCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (current.isEmpty()) return false;
    if (!facts_.blockedVersion.isEmpty() && VXUtils::versionIsEqual(current, facts_.blockedVersion)) return false;
    return VXUtils::versionIsBiger(newestVersion(manifest), current);
}
