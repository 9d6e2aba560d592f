#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

// The HID stream report that carries the ZLB boot loader's SLIP frames, 64 bytes in both directions:
//
//   byte 0      report id 10
//   byte 1      function 31 in bits 0-4, the channel in bits 5-7 (the host always writes channel 1: 0x3F)
//   byte 2      index of this chunk within its SLIP frame, from 0 for every frame, wrapping after 255
//   byte 3      number of valid data bytes, 1 to 60
//   bytes 4-63  data; zero after the valid bytes in the last, short chunk of a frame
//
// A reader takes any report with id 10 and function 31 as stream data, whatever its channel and chunk index.
// (The same layout as the device layer's report::report10(); kept here in plain C++ for the ThreadSanitizer tree.)
namespace zlb {

inline constexpr std::size_t kStreamReportSize = 64;
inline constexpr std::uint8_t kStreamReportId = 10;
inline constexpr std::uint8_t kStreamFunction = 31;
inline constexpr std::uint8_t kBootLoaderChannel = 1;
inline constexpr std::size_t kStreamDataOffset = 4;
inline constexpr std::size_t kStreamDataCapacity = kStreamReportSize - kStreamDataOffset;

using StreamReport = std::array<std::uint8_t, kStreamReportSize>;

constexpr std::uint8_t streamAddressByte(std::uint8_t channel)
{
    return static_cast<std::uint8_t>(((channel & 0x07) << 5) | kStreamFunction);
}

// True for a report of id 10 whose function bits are 31.
bool isStreamReport(const std::uint8_t* report, std::size_t length);
// The number of data bytes a stream report of `length` bytes carries: its length byte, but never more than 60 (a
// larger length byte is taken as 60) nor more than the report holds.
std::size_t streamDataLength(const std::uint8_t* report, std::size_t length);

// The process's one pair of stream-report buffers. The boot loader's protocol has always kept them once per
// process, which allows one transfer at a time; a transfer holds the lock while it uses them.
//
// Threads: any thread, under lock().
class StreamReportBuffers {
public:
    static StreamReportBuffers& shared();

    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    StreamReport send{};
    StreamReport receive{};

private:
    StreamReportBuffers() = default;
    std::mutex mutex_;
};

} // namespace zlb
