/*
 * Decides from a model's facts where its manifest lies and whether the manifest's version is
 * offered to the adapter; decide() and clickShowsNoticeOnly() share the blocked() test.
 */
#include "pages/dongle/DongleCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"

QString DongleCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return facts_.manifest.path(testEnvironment);
}

bool DongleCheckPolicy::blocked(const Subject& subject) const
{
    // An empty blocked version means the model has none; without the first test an adapter with an
    // unknown version would match it.
    return !facts_.blockedVersion.isEmpty() && currentVersion(subject) == facts_.blockedVersion;
}

bool DongleCheckPolicy::clickShowsNoticeOnly(const Subject& subject) const
{
    return blocked(subject);
}

bool DongleCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (current.isEmpty() || blocked(subject)) return false;
    return VXUtils::versionIsBiger(manifest.bt_version, current);
}
