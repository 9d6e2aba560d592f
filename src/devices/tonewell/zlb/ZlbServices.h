#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zlb {

enum class LogLevel { Debug, Info, Error };

// What the ZLB library and its upgrade control need of the application: time, waits, a background queue, the
// log, standard output and an MD5 digest. The library is plain C++ so that a burn and its abort also run in the
// ThreadSanitizer tree; the application gives it ZlbPlatformServices (the platform clock, the global dispatch
// queue, the shared logger), tests a virtual clock of their own.
//
// Threads: every member may be called from any thread.
class ZlbServices {
public:
    virtual ~ZlbServices() = default;

    // Milliseconds since a fixed origin; never goes backwards. Every time-out of the library is measured on it.
    virtual std::int64_t nowMs() = 0;
    // Blocks the calling thread for `delayMs`.
    virtual void sleepMs(std::int64_t delayMs) = 0;
    // Runs `task` on a background queue once `delayMs` have passed; returns at once.
    virtual void after(std::int64_t delayMs, std::function<void()> task) = 0;
    // A line of the application's log.
    virtual void log(LogLevel level, const std::string& message) = 0;
    // The library's diagnostics, which go to standard output, line ends included.
    virtual void print(const std::string& text) = 0;
    // The MD5 digest of `size` bytes from `data` (the boot loader checks an image by it).
    virtual std::array<std::uint8_t, 16> md5(const std::uint8_t* data, std::size_t size) = 0;
};

// printf-style text for the messages above.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace zlb
