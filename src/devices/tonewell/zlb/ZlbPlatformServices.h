#pragma once

#include "devices/tonewell/zlb/ZlbServices.h"

#include <memory>

namespace platform {
class Clock;
}

namespace zlb {

// The application's services for the ZLB library: the platform clock of the current context (virtual in tests),
// the global dispatch queue for the stop poll, the shared logger, and standard output for the library's own
// diagnostics.
//
// Threads: any thread.
class ZlbPlatformServices final : public ZlbServices {
public:
    // Takes the clock of the current application context.
    static std::shared_ptr<ZlbPlatformServices> create();

    std::int64_t nowMs() override;
    void sleepMs(std::int64_t delayMs) override;
    void after(std::int64_t delayMs, std::function<void()> task) override;
    void log(LogLevel level, const std::string& message) override;
    void print(const std::string& text) override;
    std::array<std::uint8_t, 16> md5(const std::uint8_t* data, std::size_t size) override;

private:
    explicit ZlbPlatformServices(std::shared_ptr<platform::Clock> clock);

    std::shared_ptr<platform::Clock> clock_;
};

} // namespace zlb
