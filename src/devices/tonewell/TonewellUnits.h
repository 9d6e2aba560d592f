#pragma once

#include <cstdint>

// The units of a Tonewell-edition device that its report-9 commands address (the low three bits
// of byte 1, beside the function). The speakerphones have a USB part and a Bluetooth part; the
// adapter is one unit and answers as the whole device.
namespace tonewell {

// The whole device: the machine upgrade opens and closes through it, and the adapter takes every
// command there.
inline constexpr std::uint8_t kWholeDeviceUnit = 0;
inline constexpr std::uint8_t kAdapterUnit = kWholeDeviceUnit;
// The speakerphone's USB part: identity, gain, factory reset, and the settings of a speakerphone
// without Bluetooth.
inline constexpr std::uint8_t kUsbUnit = 1;
// The speakerphone's Bluetooth part: name, light and the Bluetooth settings; the link rate of the
// USB part's burn is set there too.
inline constexpr std::uint8_t kBluetoothUnit = 2;

} // namespace tonewell
