#pragma once

#include "devices/tonewell/zlb/ZlbServices.h"
#include "platform/hid/RawHidHandle.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The SLIP channel (RFC 1055) of the ZLB boot loader: frames are encoded into a transmit buffer and cut into
// stream reports of 60 data bytes; reads join stream reports and decode one frame.
//
//   frame    0xC0, each byte (0xC0 as 0xDB 0xDC, 0xDB as 0xDB 0xDD), 0xC0
//
// Results are the boot loader library's numbers: a length, or kNoRoom (-12: a frame that does not fit, no device
// or a device that is gone, an abort request), kBadEscape (-22) or kTimedOut (-60: silence, or a refused write,
// until the time-out).
//
// Threads: a transfer runs on its caller's thread and blocks. Only the abort request crosses threads: another
// thread may set it at any moment; the transfer looks at it before each report it sends or reads and before each
// byte it encodes or decodes, and answers by setting `aborted` and returning kNoRoom.
namespace zlb {

inline constexpr std::int64_t kNoRoom = -12;
inline constexpr std::int64_t kBadEscape = -22;
inline constexpr std::int64_t kTimedOut = -60;

inline constexpr std::uint8_t kSlipEnd = 0xC0;
inline constexpr std::uint8_t kSlipEscape = 0xDB;
inline constexpr std::uint8_t kSlipEscapedEnd = 0xDC;
inline constexpr std::uint8_t kSlipEscapedEscape = 0xDD;

// How long one report read waits.
inline constexpr int kReportReadTimeoutMs = 1000;
// The pause after a refused report write or a failed read before trying again: the retries go on until the
// transfer's time-out, and this keeps them from spinning (and lets a virtual clock move).
inline constexpr std::int64_t kRetryPauseMs = 1;

// The fixed text of a result, as the boot loader's diagnostics print it ("Operation timed out" for -60).
const char* resultText(std::int64_t result);

struct slip_dev_t {
    // The opened interface; the channel uses it but never closes it.
    platform::RawHidHandleRef device;
    std::vector<std::uint8_t> transmit;   // one encoded frame
    std::vector<std::uint8_t> receive;    // the raw stream bytes of one read
    std::atomic_bool abortRequest{false}; // set by another thread; never cleared by a transfer
    std::atomic_bool aborted{false};      // set by the transfer that saw the abort request
    int decoderState = 0;                 // 0 before a frame, 1 inside one, 2 after an escape byte
    std::shared_ptr<ZlbServices> services;
};

// A new channel with zeroed buffers of these sizes, flags and state cleared; also writes the report id and
// address byte of the shared send report.
std::unique_ptr<slip_dev_t> slip_init(platform::RawHidHandleRef device, std::size_t transmitSize,
                                      std::size_t receiveSize, std::shared_ptr<ZlbServices> services);
// Frees the channel (forgetting, not closing, its device) and leaves the pointer empty; nothing when it is empty.
void slip_deinit(std::unique_ptr<slip_dev_t>& channel);
// Sends one frame; the encoded length, or kNoRoom / kTimedOut.
std::int64_t slip_write(slip_dev_t& channel, const std::uint8_t* bytes, std::size_t length, int timeoutMs);
// Reads one frame into `output`; its decoded length (0 for an empty frame), or kNoRoom / kBadEscape / kTimedOut.
// Whatever follows the closing 0xC0 in the same report is dropped: each read starts afresh.
std::int64_t slip_read(slip_dev_t& channel, std::uint8_t* output, std::size_t capacity, int timeoutMs);

} // namespace zlb
