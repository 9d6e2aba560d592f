#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/Flasher.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace firmware {

// A Pexon-chip webcam's serial-flash burn on the update engine:
//   Check    "firmware file": the image starts with "SN9C" and is long enough for its chip
//            number (bytes 5 and 6); the Pexon camera at the device's USB location is found (never
//            another unit of the model); the image's chip number is the camera's.
//   Prepare  "erase": the identity of the W320 2K (0x328F:0x007C, high bytes first) at 0x20000 on
//            that type only, the write protection lifted, and every 64 KB block the image covers
//            erased (command 0xD8), with half a second after each.
//   Write    "burn": the library burns and verifies the image; its progress is the run's.
//   Cleanup  "restart": the chosen camera restarts, after a success or a failure alike; it may
//            leave the bus.
// Nothing is written to the flash before the check has passed.
Flasher pexonFlasher(VXUSBDevicePtr device, QString path);

// The chip number an image is for: its bytes 5 and 6 as two digits read as the two hexadecimal
// digits of the camera's chip id ("7", "6" is 0x76); none when the image is too short or either
// byte is not a digit.
std::optional<std::uint8_t> pexonImageChipNumber(QByteArrayView image);

inline constexpr std::uint32_t kPexonEraseBlockBytes = 0x10000;
inline constexpr std::uint8_t kPexonBlockEraseCommand = 0xD8;
inline constexpr std::int64_t kPexonAfterEraseMs = 500;
inline constexpr std::uint32_t kPexonIdentityAddress = 0x20000;
// The longest silence of the burn: the library reports progress every 2 KiB.
inline constexpr std::int64_t kPexonBurnIdleTimeoutMs = 60000;

} // namespace firmware
