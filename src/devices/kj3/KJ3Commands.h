#pragma once

#include "devices/command/CommandTable.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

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

// The firmware version a version reply carries (its two data bytes, low byte first): the high
// byte holds major and minor as nibbles, the low byte the patch as two decimal digits, one per
// nibble, so [0x25, 0x13] reads "1.3.25". std::nullopt when fewer than two bytes came.
std::optional<QString> versionText(QByteArrayView fields);

} // namespace kj3
