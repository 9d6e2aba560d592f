#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>

class VXUpgradeView;

namespace speakerphone {

// The texts the speakerphone upgrade windows set when they get their device:
//   title        "<model> <VersionUpgrade>"
//   version      "<SoftwareVersion> <the device's version>" (stored only)
//   bottom tips  "The upgrade takes about %d minutes" filled with `minutes`, a line break, then
//                "WaitUpgradeFinishedTips"
inline constexpr char kVersionUpgradeKey[] = "VersionUpgrade";
inline constexpr char kSoftwareVersionKey[] = "SoftwareVersion";
inline constexpr char kUpgradeTimeKey[] = "The upgrade takes about %d minutes";

QString upgradeTimeTips(int minutes);
void showUpgradeTexts(VXUpgradeView& view, const VXUSBDevice& device, int minutes);

} // namespace speakerphone
