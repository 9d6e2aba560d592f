#pragma once

#include "devices/tonewell/zlb/ZlbServices.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The ZLB library's services on a virtual clock, without Qt: time moves only by the sleeps of the transfer (a
// time-out costs no real time), the background queue holds its tasks until the test runs them, and the log and
// standard output are recorded.
//
//   auto services = std::make_shared<sim::VirtualZlbServices>();
//   control->updateAiIcProcess();
//   services->runPending();                 // one look of the stop poll, on this thread
//   EXPECT_TRUE(services->logged("zlb erase flash chip failed"));
//
// Threads: any thread.
class VirtualZlbServices final : public zlb::ZlbServices {
public:
    struct LogLine {
        zlb::LogLevel level;
        std::string message;
    };

    std::int64_t nowMs() override;
    void sleepMs(std::int64_t delayMs) override;
    void after(std::int64_t delayMs, std::function<void()> task) override;
    void log(zlb::LogLevel level, const std::string& message) override;
    void print(const std::string& text) override;
    std::array<std::uint8_t, 16> md5(const std::uint8_t* data, std::size_t size) override;

    // Runs the background tasks queued so far, moving time to each one's due time; tasks they queue wait for the
    // next call. Returns how many ran.
    int runPending();
    std::size_t pendingCount() const;
    std::int64_t sleptMs() const;
    // Every sleep, in order.
    std::vector<std::int64_t> sleeps() const;
    std::vector<LogLine> logLines() const;
    bool logged(const std::string& message) const;
    std::string printed() const;
    void clearRecords();

private:
    struct Pending {
        std::int64_t dueMs;
        std::function<void()> task;
    };

    mutable std::mutex mutex_;
    std::int64_t now_ = 0;
    std::int64_t slept_ = 0;
    std::vector<std::int64_t> sleeps_;
    std::vector<Pending> pending_;
    std::vector<LogLine> logLines_;
    std::string printed_;
};

} // namespace sim
