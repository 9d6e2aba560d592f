/*
 * Picks the manifest path from the model's facts and compares the manifest's versions with the
 * camera's, by one part or two depending on whether the model reports a Bluetooth version.
 * judgesReply says whether a verdict is possible at all, and decide gives it.
 */
#include "pages/conference/ConferenceCheckPolicy.h"

#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/strings/VXUtils.h"

#include <QStringList>

QString ConferenceCheckPolicy::manifestPath(const Subject& subject, bool testEnvironment) const
{
    (void)subject;
    return facts_.manifest.path(testEnvironment);
}

bool ConferenceCheckPolicy::judgesReply(const Subject& subject) const
{
    // The KJ1 compares its two parts; with fewer there is no verdict to replace the last one.
    return !facts_.bluetoothVersion || currentVersion(subject).split(QLatin1Char('/')).size() >= 2;
}

bool ConferenceCheckPolicy::decide(const VXUpgradeModel& manifest, const Subject& subject) const
{
    const QString current = currentVersion(subject);
    if (current.isEmpty()) return false;
    if (!facts_.bluetoothVersion) return VXUtils::versionIsBiger(manifest.kernel_version, current);
    const QStringList parts = current.split(QLatin1Char('/'));
    if (parts.size() < 2) return false;
    // Either newer part is enough. With "1.0.5/2.0.1" against Bluetooth 2.0.1 and main 1.0.6, this
    // test fails and the main part below lights the point.
    if (VXUtils::versionIsBiger(manifest.bt_version, parts.at(1))) return true;
    return VXUtils::versionIsBiger(manifest.kernel_version, parts.at(0));
}
