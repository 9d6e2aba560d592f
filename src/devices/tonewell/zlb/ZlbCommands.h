#pragma once

#include "devices/tonewell/zlb/ZlbSlip.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// The ZLB boot loader's commands. Each is one SLIP frame out and one back, all integers little-endian:
//
//   request   0 direction 0x00 | 1 code | 2-3 payload length | 4-7 checksum (flash block only) | 8… payload
//   response  0 direction 0x01 | 1 code answered | 2-3 data length | 4-7 value (unused) | 8… data:
//             status (0 success), error code, then what the command returns
//
//   code  operation               payload (32-bit words)              time-out per attempt
//   0x08  cmd_sync                07 07 12 20, 32 × 0x55               the caller's
//   0x02  cmd_flash_begin         size, blocks, block size, address   200 ms
//   0x03  cmd_flash_block         length, sequence, 0, 0, the data    1000 ms
//   0x04  cmd_flash_finish        0xFF                                 2000 ms
//   0xD1  cmd_flash_erase_region  address, size                        calc_timeout(size, 4000)
//   0x13  cmd_flash_md5sum        address, size, 0, 0                  calc_timeout(size, 1000); data 2-17 the MD5
//
// A flash command succeeds when its status is 0, or when the status is set but the error code is 0: the boot
// loader answers some successes that way.
//
// Threads: a command runs on its caller's thread and blocks; see ZlbSlip.h for the abort request.
namespace zlb {

inline constexpr std::uint8_t kDirectionRequest = 0x00;
inline constexpr std::uint8_t kDirectionResponse = 0x01;

inline constexpr std::uint8_t kCommandSync = 0x08;
inline constexpr std::uint8_t kCommandFlashBegin = 0x02;
inline constexpr std::uint8_t kCommandFlashBlock = 0x03;
inline constexpr std::uint8_t kCommandFlashFinish = 0x04;
inline constexpr std::uint8_t kCommandFlashEraseRegion = 0xD1;
inline constexpr std::uint8_t kCommandFlashMd5sum = 0x13;

inline constexpr std::size_t kCommandHeaderSize = 8;
inline constexpr std::size_t kBlockHeaderSize = 16;
inline constexpr std::uint32_t kFlashBlockSize = 4096;
inline constexpr std::size_t kMd5Size = 16;
// Status, error code and the digest.
inline constexpr std::size_t kMd5ResponseDataSize = 2 + kMd5Size;

inline constexpr int kFlashBeginTimeoutMs = 200;
inline constexpr int kFlashBlockTimeoutMs = 1000;
inline constexpr int kFlashFinishTimeoutMs = 2000;
inline constexpr int kEraseBaseTimeoutMs = 4000;
inline constexpr int kMd5BaseTimeoutMs = 1000;
// The error code with which the boot loader says it is busy writing; the next attempt waits this long.
inline constexpr std::uint8_t kErrorBusy = 0x0A;
inline constexpr std::int64_t kBusyPauseMs = 250;

// check_command's results besides the device's error codes.
inline constexpr int kCommandFailed = 0xFE;
inline constexpr int kCommandShortResponse = 0xFF;

// A flash-block frame (8-byte header, 16-byte block header, 4096 data bytes) fits the transmit buffer even when
// every byte needs escaping.
inline constexpr std::size_t kTransmitSize = 8240;
inline constexpr std::size_t kReceiveSize = 148;
inline constexpr std::size_t kCommandBufferSize = kCommandHeaderSize + kBlockHeaderSize + kFlashBlockSize;
inline constexpr std::size_t kResponseBufferSize = kReceiveSize;

// The burner handle: the opened interface, its SLIP channel and the command and response buffers.
struct zlbburn_usb_device_t {
    platform::RawHidHandleRef device; // used, never closed, by the handle
    std::unique_ptr<slip_dev_t> channel;
    std::array<std::uint8_t, kCommandBufferSize> commandBuffer{};
    std::array<std::uint8_t, kResponseBufferSize> responseBuffer{};
    std::size_t responseLength = 0; // of the last frame read into responseBuffer
    // Whether the boot loader answered the last command at all (whatever its status said): a burn
    // that fails tells a silent boot loader from one that turned a command down.
    bool lastAnswered = false;

    std::uint8_t* commandHeader() { return commandBuffer.data(); }
    std::uint8_t* commandParameters() { return commandBuffer.data() + kCommandHeaderSize; }
    ZlbServices& services() { return *channel->services; }
};

// 0xEF exclusive-ored with every byte.
std::uint8_t checksum(const std::uint8_t* bytes, std::uint16_t length);
// `baseMs` for each whole MiB of `size`, and `baseMs` for anything below 1 MiB.
int calc_timeout(std::uint32_t size, int baseMs);

bool command_send(zlbburn_usb_device_t& device, std::uint8_t code, const std::uint8_t* frame, std::size_t length,
                  int timeoutMs);
// Reads frames until the response to `code` arrives (others are ignored); true with `response` pointing at it in
// the handle's response buffer and `responseLength` its length.
bool command_recv(zlbburn_usb_device_t& device, std::uint8_t code, const std::uint8_t** response,
                  std::size_t* responseLength, int timeoutMs);
// Sends `code` with the `payloadLength` bytes already written at commandParameters(), and takes its response:
// the value field into `value` and up to `dataCapacity` data bytes into `data` (their count into `dataLength`),
// each when asked.
bool command(zlbburn_usb_device_t& device, std::uint8_t code, std::uint16_t payloadLength, std::uint32_t checksum,
             std::uint32_t* value, std::uint8_t* data, std::size_t* dataLength, std::size_t dataCapacity,
             int timeoutMs);
// 0 on success, else the device's error code, kCommandFailed or kCommandShortResponse.
int check_command(zlbburn_usb_device_t& device, std::uint8_t code, std::uint16_t payloadLength, std::uint32_t checksum,
                  std::uint32_t* value, int timeoutMs);

bool cmd_sync(zlbburn_usb_device_t& device, std::uint16_t timeoutMs);
bool cmd_flash_begin(zlbburn_usb_device_t& device, std::uint32_t size, std::uint32_t blocks, std::uint32_t blockSize,
                     std::uint32_t address);
// `length` at most 4096.
bool cmd_flash_block(zlbburn_usb_device_t& device, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t sequence);
bool cmd_flash_finish(zlbburn_usb_device_t& device);
bool cmd_flash_erase_region(zlbburn_usb_device_t& device, std::uint32_t address, std::uint32_t size);
// True with the chip's MD5 of the range in `digest`; a response without the whole digest fails.
bool cmd_flash_md5sum(zlbburn_usb_device_t& device, std::uint32_t address, std::uint32_t size,
                      std::uint8_t digest[kMd5Size]);

} // namespace zlb
