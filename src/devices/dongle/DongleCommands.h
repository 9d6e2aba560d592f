#pragma once

#include "devices/command/CommandTable.h"

// The settings of the Bluetooth audio adapters: the X20 (VXDongleDevice, 21-byte feature reports
// 7) and the X30/X35 (VXNDongleDevice, 32-byte feature reports 7).
namespace dongle {

enum class Setting : devices::SettingId {
    Version,
    DeviceList,
    Pairing,
    States,
    // Replies of the upgrade only (X30/X35).
    UpgradeProgress,
    UpgradeResult,
};
using enum Setting;

// The X20's table.
const devices::CommandTable& commands();
// The X30/X35's table.
const devices::CommandTable& newCommands();

} // namespace dongle
