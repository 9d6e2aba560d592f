#pragma once

#include "devices/command/CommandTable.h"

// The settings of the speakerphones: the full models (VXSPKDevice, 32-byte reports 7, output
// unless a row says feature) and the older compact models (VXQSeriesDevice, the group-2 settings
// in 21-byte feature reports 7).
namespace speakerphone {

enum class Setting : devices::SettingId {
    Mac,
    Name,
    NoiseReduction,
    StandbyTime,
    Version,
    Sound,
    Light,
    HdCall,
    GainLevel,
    SerialNumber,
    Reset,
    PickupPattern,
    ConnectBack,
    BluetoothSwitch,
    PlayNoiseReduction,
    Uuid,
    MicNumbers,
    BatteryAndMicStatus,
    UpgradeSwitchOn,
    UpgradeSwitchOff,
    UpgradeStart,
    UpgradeProgress,
    UpgradeResult,
    UpgradeFinish,
};
using enum Setting;

// The full models' table.
const devices::CommandTable& commands();
// The compact models' table: the same group-2 settings as feature reports of 21 bytes.
const devices::CommandTable& compactCommands();

} // namespace speakerphone
