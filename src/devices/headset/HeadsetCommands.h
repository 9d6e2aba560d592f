#pragma once

#include "devices/command/CommandTable.h"

// The settings of the headsets (VXESHeadsDevice): 32-byte feature reports 7.
namespace headset {

enum class Setting : devices::SettingId {
    Version,
    SerialNumber,
    Name,
    StandbyTime,
    ShutDownTime,
    Beep,
    Reset,
    Monitor,
    RemainingTime,
    TouchStatus,
    UpgradeBegin,
    UpgradeProgress,
    UpgradeResult,
    UpgradeEnd,
    UpgradeRootImage,
    UpgradeKernelImage,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace headset
