#pragma once

#include "devices/command/CommandTable.h"

// The unit-addressed report-9 commands of the Tonewell-edition speakerphones and adapter
// (VXTonewellDevice): 32-byte output reports 9, each row a function, module and command; the
// unit address is given with each call.
namespace tonewell {

enum class Setting : devices::SettingId {
    StandbyTime,
    Pcba,
    SerialNumber,
    Version,
    Reset,
    NotificationSound,
    DoaLight,
    AudioGain,
    Bluetooth,
    BtMode,
    BtReconnect,
    BtName,
    BtAddress,
    BtStatus,
    BtSearch,
    PairBtAddress,
    BaudRate,
    UpgradeMachineStart,
    UpgradeControlStart,
    UpgradeControlEnd,
    UpgradeMachineEnd,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace tonewell
