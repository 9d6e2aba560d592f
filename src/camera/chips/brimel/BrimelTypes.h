#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UvcTransport;
}

namespace brimel {

// A camera opened by one of the init functions: a ticket the library hands out once and never
// reuses. Operations that switch a camera to its boot identity release the ticket they were given;
// a released or unknown ticket is refused like a missing one, so a caller that keeps using it
// talks to nothing instead of to freed memory.
enum class BrimelCameraHandle : std::uint64_t {};
inline constexpr BrimelCameraHandle kNoHandle{};

// The extension-unit record every request goes through. The library keeps one (core_def) and
// every handle refers to it, so it serves one camera at a time: opening a camera re-targets the
// record for all handles.
struct XuDevice {
    // Low 16 bits go into wIndex: extension-unit id in the high byte, interface number below.
    std::uint32_t requestIndex = 0;
    std::int32_t chipType = 100; // 100 while unknown
    std::shared_ptr<platform::UvcTransport> interface;
    std::uint32_t sensorDefaultsLoaded = 0;
    std::uint8_t sensorDefaults[4] = {0, 0, 0, 0};
};

// One USB device as the library lists it.
struct DeviceListEntry {
    std::uint32_t vendorId = 0;
    std::uint32_t productId = 0;
    std::uint32_t locationId = 0;
};

// What the system knows of the opened camera. The strings are the caller's; none when the device
// has no such string.
struct OsInformation {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0; // bcdDevice
    std::uint32_t locationId = 0;
    std::optional<std::string> manufacturer;
    std::optional<std::string> serialNumber;
    std::optional<std::string> productName;
};

// USB identity and firmware version a firmware image carries.
struct BinInformation {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bcdDevice = 0;
    std::uint16_t version = 0; // 0 when the image carries none
};

// Receives the progress of a long operation in percent (5 to 100). It runs on the caller's
// thread, inside the library call: it must not call back into the library (such a call is
// refused).
using ProgressCallback = std::function<void(std::uint32_t percent)>;

// Statuses. 0 is success everywhere; requests report the negative codes of the USB stack, so that
// callers which only look for a negative status see every failed transfer.
namespace status {
inline constexpr int kSuccess = 0;
// A control request stalled, timed out or found no device.
inline constexpr int kTransferFailed = static_cast<int>(0xE000404Fu);
// A chip or flash engine stayed busy past its poll limit.
inline constexpr int kBusyTimeout = static_cast<int>(0xE00002D6u);
// A lookup found nothing.
inline constexpr int kNotFound = static_cast<int>(0xE00002BCu);
// A handle, record or buffer the call needs is missing.
inline constexpr int kBadArgument = static_cast<int>(0xE00002C2u);
inline constexpr int kShadingTableAbsent = static_cast<int>(0x80000001u);
inline constexpr int kImageNotAllowed = static_cast<int>(0x80000004u);
inline constexpr int kCommandTableFailed = static_cast<int>(0x80000008u);
inline constexpr int kUnusableSlot = static_cast<int>(0x80000010u);
inline constexpr int kCompareFailed = static_cast<int>(0x8000FFFFu);
inline constexpr int kBadFlashType = 160;
} // namespace status

// Chip types, from the chip's revision byte.
namespace chip {
inline constexpr int kUnknown = 100;
inline constexpr int k101 = 101;
inline constexpr int k102 = 102;
inline constexpr int k103 = 103;
inline constexpr int k104 = 104;
inline constexpr int k105 = 105;
inline constexpr int k106 = 106;
inline constexpr int k107 = 107;
inline constexpr int k108 = 108;
inline constexpr int k109 = 109;
inline constexpr int k110 = 110;
inline constexpr int k111 = 111;

// Chips whose flash is reached through the extension unit's 64-byte window and which commit
// firmware themselves.
inline bool isWindowChip(int type)
{
    return type == k106 || type == k107 || type == k109;
}
inline bool isMx32Chip(int type)
{
    return type == k101 || type == k102 || type == k104;
}
} // namespace chip

// Selectors of the chip's extension unit (the control selector goes into wValue's high byte).
namespace selector {
inline constexpr std::uint8_t kAsicAddress = 0x02;   // 2 bytes
inline constexpr std::uint8_t kAsicData = 0x03;      // 1 byte
inline constexpr std::uint8_t kSensorAddress = 0x04; // 2 bytes
inline constexpr std::uint8_t kSensorData = 0x05;    // 2 bytes
inline constexpr std::uint8_t kCommandIndex = 0x07;  // 1 byte: entry 1-13 of the flash command table
inline constexpr std::uint8_t kCommandByte = 0x08;   // 1 byte
inline constexpr std::uint8_t kPrepareUpdate = 0x09; // 1 byte
inline constexpr std::uint8_t kIspStream = 0x0A;     // 64 bytes
inline constexpr std::uint8_t kIspChecksum = 0x0B;   // 1 byte
inline constexpr std::uint8_t kIspCommit = 0x0C;     // 1 byte
inline constexpr std::uint8_t kSectorErase = 0x0D;   // 4 bytes
inline constexpr std::uint8_t kFlashAddress = 0x0E;  // 4 bytes
inline constexpr std::uint8_t kFlashData = 0x0F;     // the transfer size
inline constexpr std::uint8_t kFlashMode = 0x10;     // 1 byte
inline constexpr std::uint8_t kIspPrepare105 = 0x14; // 1 byte
inline constexpr std::uint8_t kFlashWindow = 0x16;   // 64 bytes
inline constexpr std::uint8_t kFlashCommand = 0x17;  // GET 3 bytes of a 4096-byte control
inline constexpr std::uint8_t kWordAddress = 0x1A;   // 4 bytes
inline constexpr std::uint8_t kWordData = 0x1B;      // 4 bytes

inline constexpr std::uint16_t value(std::uint8_t selector)
{
    return static_cast<std::uint16_t>(selector << 8);
}
} // namespace selector

// ASIC registers the library reads and writes by name.
namespace reg {
inline constexpr std::uint16_t kRevision = 0x20FF;
inline constexpr std::uint16_t kVariant = 0x20D0;    // 0x10 on chip type 108
inline constexpr std::uint16_t kBootSwitch = 0x20D8; // 0x5A: boot identity, 0xA5: back
inline constexpr std::uint16_t kBankState = 0x20D9;  // bit 7: dual-bank layout; installed "PRO" version
inline constexpr std::uint16_t kBankMode = 0x20DA;   // bit 0: dual-bank mode; 0x78: update mode
inline constexpr std::uint16_t kStreaming = 0x2509;  // 0x10 or more while streaming
inline constexpr std::uint16_t kProbeA = 0x041B;
inline constexpr std::uint16_t kProbeB = 0x04D2;
inline constexpr std::uint16_t kCodeWriteGuard = 0x6000; // 1 while a relocated code block is written
} // namespace reg

// The vendor's boot identity of chip type 110.
inline constexpr std::uint16_t kBootVendorId = 0x1BCF;
inline constexpr std::uint16_t kBootProductId = 0x0B12;
inline constexpr std::uint8_t kBootSwitchValue = 0x5A;
inline constexpr std::uint8_t kBootReturnValue = 0xA5;
inline constexpr std::uint8_t kUpdateModeValue = 0x78;

inline constexpr std::uint32_t kSectorSize = 4096;

} // namespace brimel
