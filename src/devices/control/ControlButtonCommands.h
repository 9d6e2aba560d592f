#pragma once

#include "devices/command/CommandTable.h"

// The settings of the USB mute/control button (VXUSBControllerDevice): 32-byte output reports 7.
namespace controlbutton {

enum class Setting : devices::SettingId {
    Version,
    Light,
    Restore,
    GainLevel,
    UpgradeBegin,
    UpgradeProgress,
    UpgradeResult,
    UpgradeEnd,
    ButtonSetting,
    KeyEvent,
    CurrentSoftPhone,
    ButtonFunction,
    Sync,
    NoticeSoftPhone,
    RoomButton,
    UsbFeedback,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace controlbutton
