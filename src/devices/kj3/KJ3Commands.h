#pragma once

#include "devices/command/CommandTable.h"

// The report-9 commands of the KJ3 conference camera (VXKJ3Device): 32-byte output reports 9,
// each row a function, module and command; unit address 0 except where a call gives one.
namespace kj3 {

enum class Setting : devices::SettingId {
    SerialNumber,
    Version,
    Reset,
    SupplyVoltage,
    VideoMode,
    Angle,
    Flip,
    VideoDisplay,
    PanoramicFrame,
    Sensitivity,
    Mute,
};
using enum Setting;

const devices::CommandTable& commands();

} // namespace kj3
