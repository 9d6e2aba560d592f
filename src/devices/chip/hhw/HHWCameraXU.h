#pragma once

#include "platform/uvc/UvcTransport.h"

#include <array>
#include <cstdint>

// The extension-unit commands of the HHW camera module (the W110 4K webcam), one class request
// each on the camera's default pipe, addressed to extension unit 3 of interface 0.
//
// Selector 1 carries register commands (8 bytes; a read is followed by a 4-byte GET_CUR that
// returns the value), which also reach the image sensor behind the module's controller.
// Selector 2 carries flash commands (8 bytes: two little-endian words, the top nibble of the
// first naming the operation), the raw flash data packets (1 to 64 bytes), flash read data and
// the 4-byte status (byte 0: 0 ready, 1 busy, anything else an error).
//
// Every function acts on the current device `g_device` and returns 0 for success and -1 for a
// failure unless it says otherwise. Each prints a short line when a step succeeds (standard
// output) or fails (standard error); nothing is retried except the status poll of the erase.
//
// Threads: none of their own. The current device is one process-wide variable: the caller holds
// the camera library's lock (HHWCameraXUManager) from setting `g_device` until clearing it.
namespace hhw {

extern platform::UvcTransport* g_device;

inline constexpr std::uint16_t kExtensionUnitIndex = 0x0300; // unit 3, interface 0
inline constexpr std::uint16_t kRegisterSelector = 0x0100;
inline constexpr std::uint16_t kFlashSelector = 0x0200;
inline constexpr int kMaxFlashPacket = 64;

inline constexpr int kStatusReady = 0;
inline constexpr int kStatusBusy = 1;

// The operations of a flash command, in the top four bits of its first word.
namespace flashop {
inline constexpr std::uint32_t kErase = 0xF0000000;
inline constexpr std::uint32_t kWriteStart = 0xC0000000;
inline constexpr std::uint32_t kEndOfChunk = 0xE0000000;
inline constexpr std::uint32_t kRead = 0xD0000000;
inline constexpr std::uint32_t kArgumentMask = 0x0FFFFFFF;
} // namespace flashop

// The erase is told apart from other flash commands by this register write before it.
inline constexpr std::uint32_t kEraseSetupCs = 9;
inline constexpr std::uint32_t kEraseSetupAddress = 4;
inline constexpr std::uint32_t kEraseSetupValue = 0x438;
inline constexpr int kErasePolls = 6;
inline constexpr std::int64_t kErasePollIntervalMs = 1000;
// The register write that ends a flash write.
inline constexpr std::uint32_t kWriteEndCs = 0x48;

// The code a failed device request reports in its line (the host controller gives no more).
inline constexpr std::uint32_t kTransferFailedCode = 0xE00002BC;

using Command = std::array<std::uint8_t, 8>;

// Register command bytes. `first` holds the cs value in bits 0-7 and, for a sensor read, the
// sensor's slave address in bits 24-31.
Command registerWriteCommand(std::uint32_t cs, std::uint32_t address, std::uint32_t value);
Command registerReadCommand(std::uint32_t first, std::uint32_t address);
Command flashCommand(std::uint32_t word0, std::uint32_t word1);
// The 24-bit register address of a sensor access: the sensor register address (bytes exchanged),
// data length, address length and the read flag. A one-byte sensor address travels in bits 0-7.
std::uint32_t sensorField(std::uint32_t address, std::uint32_t addressLength, std::uint32_t dataLength, bool read);

// One device request on `g_device`: the number of bytes transferred, -1 when it fails.
int do_control_transfer(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                        std::uint8_t* data, std::uint16_t length);

// The register command, then GET_CUR of `length` bytes (at most 4); the value only on success.
int read_register(std::uint32_t first, std::uint32_t address, std::uint32_t* value, int length = 4);
int write_register(std::uint32_t cs, std::uint32_t address, std::uint32_t value);
// The status of the register read; `value` gets the value read, 0 when the read fails.
int read_sensor_data(std::uint32_t cs, std::uint32_t slave, std::uint32_t address, std::uint32_t addressLength,
                     std::uint32_t dataLength, std::uint32_t* value);
int write_sensor_data(std::uint32_t cs, std::uint32_t slave, std::uint32_t address, std::uint32_t addressLength,
                      std::uint32_t data, std::uint32_t dataLength);

// Erases the flash and polls the status up to six times, a second apart (platform clock).
int xu_erase_flash(std::uint32_t argument);
// 0 ready, 1 busy, -1 for a failed or empty transfer or any other status byte.
int xu_get_status();
int xu_flash_write_start(std::uint32_t address, std::uint32_t totalSize);
// One data packet; -1 without a transfer when it is longer than 64 bytes.
int xu_flash_write(const std::uint8_t* data, int length);
int xu_flash_write_loop(std::uint32_t checksum);
int xu_flash_write_end();
// The read command, then GET_CUR of up to 64 bytes; `received` gets the number that arrived.
// -1 without a transfer when a pointer is missing or the length is 0 or less.
int xu_flash_read(std::uint32_t address, int length, std::uint8_t* buffer, int* received);

} // namespace hhw
