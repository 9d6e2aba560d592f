#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// One HID interface opened by path for report-by-report use from a worker thread, outside the HID manager's
// discovery: a boot loader that a flasher talks to with blocking reads, on the same node that the device layer
// may have open too (every open node receives every input report).
//
// The platform handle is closed when the last reference goes, so whoever still holds the handle never uses a
// closed one. Once the node has left, isGone() is true and every later write and read fails at once.
//
// Plain C++ (no Qt), so that a protocol built on it also runs in the ThreadSanitizer tree.
//
// Threads: write() and readTimeout() from one thread at a time (the worker that owns the transfer); isGone()
// from any thread.
class RawHidHandle {
public:
    static constexpr int kFailed = -1;

    virtual ~RawHidHandle() = default;

    // Writes one output report, report id first. Returns the number of bytes accepted, or kFailed.
    [[nodiscard]] virtual int write(const std::uint8_t* report, std::size_t length) = 0;
    // Waits up to `timeoutMs` for one input report and copies at most `capacity` bytes of it, report id first.
    // Returns the number of bytes copied, 0 when none came in time, or kFailed.
    [[nodiscard]] virtual int readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) = 0;
    // True once the node has left the system.
    virtual bool isGone() const = 0;
};

using RawHidHandleRef = std::shared_ptr<RawHidHandle>;

} // namespace platform
