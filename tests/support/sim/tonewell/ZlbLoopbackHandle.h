#pragma once

#include "platform/hid/RawHidHandle.h"
#include "support/sim/tonewell/ZlbBootLoaderEngine.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace sim {

// A raw HID handle wired straight to a ZLB boot-loader engine, without Qt or a simulated HID backend: writes
// reach the engine, its answers queue up for reads, and a read with nothing queued waits its time-out through
// `sleep` (a virtual clock). The ZLB tests that run in the ThreadSanitizer tree use it.
//
// Threads: write() and readTimeout() from the transfer's thread; the controls from any thread.
class ZlbLoopbackHandle final : public platform::RawHidHandle {
public:
    ZlbLoopbackHandle(std::shared_ptr<ZlbBootLoaderEngine> engine, std::function<void(std::int64_t)> sleep);

    int write(const std::uint8_t* report, std::size_t length) override;
    int readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override;
    bool isGone() const override { return gone_.load(); }

    void setGone() { gone_.store(true); }
    // The next `count` writes are refused (the host retries them).
    void refuseWrites(int count);
    // Reports that reach the host as if the device had sent them on its own.
    void queueInputReport(ZlbBootLoaderEngine::Report report);
    // Writes that were accepted, in order.
    std::vector<ZlbBootLoaderEngine::Report> written() const;
    int refusedWrites() const;

private:
    std::shared_ptr<ZlbBootLoaderEngine> engine_;
    std::function<void(std::int64_t)> sleep_;
    std::atomic_bool gone_{false};
    mutable std::mutex mutex_;
    std::deque<ZlbBootLoaderEngine::Report> inbox_;
    std::vector<ZlbBootLoaderEngine::Report> written_;
    int refuseWrites_ = 0;
    int refused_ = 0;
};

} // namespace sim
