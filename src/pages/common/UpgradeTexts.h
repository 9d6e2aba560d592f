#pragma once

#include <QString>

class VXUSBDevice;
class VXUpgradeView;

// The texts the family upgrade windows show of their device, each from localisation keys looked
// up when called.
namespace pages {

inline constexpr char kVersionUpgradeKey[] = "VersionUpgrade";
inline constexpr char kSoftwareVersionKey[] = "SoftwareVersion";
inline constexpr char kUpgradeTimeKey[] = "The upgrade takes about %d minutes";

// "W310 Firmware upgrade": the device's type name (its model's short name while it has none) and
// the text of "VersionUpgrade".
QString upgradeTitle(const VXUSBDevice& device);
// "Firmware version V1.0.2": the text of "SoftwareVersion" and the device's version.
QString upgradeVersion(const VXUSBDevice& device);
// Two lines: how many minutes the upgrade takes about, then "WaitUpgradeFinishedTips".
QString upgradeTimeTips(int minutes);
// The window's title and version line from its device (upgradeTitle(), upgradeVersion()).
void showDeviceTexts(VXUpgradeView& view, const VXUSBDevice& device);

} // namespace pages
