#pragma once

#include <chrono>
#include <memory>
#include <stop_token>
#include <utility>

namespace chipsdk {

// The clock through which every protocol wait of the SDK goes: the command engine's response windows and
// retries, the transmit scheduler's lock time-out, the periods of the firmware-update controls' timers and the
// fixed pauses between protocol steps (TimeUtility::SleepMs). Production runs on the steady clock
// (SteadySdkClock); tests install a VirtualSdkClock and move time by hand, so that the device's own timings run
// at their real values in no real time and in a fixed order.
//
// The HID link's pacing is not a protocol wait and stays on real time: the host's poll cycle, the pause after
// each output report (HostTimings) and the transmit scheduler's pause between items. A simulated link therefore
// keeps flowing while a test holds virtual time still.
//
// Every object that waits takes the clock in force when it is built and keeps it for its life, so replacing the
// clock never pulls time from under a running wait.
//
// Threads: every member may be called from any thread.
class SdkClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    // The waits of one periodic timer (TimerThread). Made by the thread that starts the timer, before the timer's
    // own thread runs, and then used by that thread alone: a virtual clock thereby knows of the timer from the
    // moment it is started, and knows when a tick it made due has finished its work.
    class TickSource {
    public:
        virtual ~TickSource() = default;
        // Blocks until `deadline` or a stop request on `stop`; true when the tick is due (a stop wins over a
        // deadline reached at the same time).
        virtual bool waitForTick(TimePoint deadline, std::stop_token stop) = 0;
        // The work of the tick that waitForTick made due is done.
        virtual void tickDone() = 0;
    };

    virtual ~SdkClock() = default;

    // Monotonic time; never goes backwards.
    virtual TimePoint now() = 0;
    // Blocks the calling thread until `deadline` or a stop request on `stop`; true when the deadline came.
    virtual bool sleepUntil(TimePoint deadline, std::stop_token stop = {}) = 0;
    bool sleepFor(Duration delay, std::stop_token stop = {}) { return sleepUntil(now() + delay, std::move(stop)); }
    virtual std::unique_ptr<TickSource> makeTickSource() = 0;

    // The clock in force; a SteadySdkClock unless another was installed. Never null.
    static std::shared_ptr<SdkClock> current();
    // Puts `clock` in force (null restores the steady clock) and returns the previous one.
    static std::shared_ptr<SdkClock> install(std::shared_ptr<SdkClock> clock);
};

// Installs a clock for the lifetime of the object and restores the previous one afterwards.
class ScopedSdkClock {
public:
    explicit ScopedSdkClock(std::shared_ptr<SdkClock> clock) : mPrevious(SdkClock::install(std::move(clock))) {}
    ~ScopedSdkClock() { SdkClock::install(std::move(mPrevious)); }
    ScopedSdkClock(const ScopedSdkClock&) = delete;
    ScopedSdkClock& operator=(const ScopedSdkClock&) = delete;

private:
    std::shared_ptr<SdkClock> mPrevious;
};

} // namespace chipsdk
