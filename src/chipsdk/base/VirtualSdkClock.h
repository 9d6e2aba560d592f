#pragma once

#include "chipsdk/base/SdkClock.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace chipsdk {

// A clock that only moves when a test advances it, for running the SDK's protocol timings at their real values
// in no real time.
//
// advance() moves time in steps: to the next deadline some thread waits for, where it wakes the threads that are
// due and waits until each timer woken has finished its tick (TickSource::tickDone or its next wait) and each
// timer started meanwhile has reached its first wait; then on to the next deadline, up to the target. So when
// advance() returns, every tick that fell within the interval has run, in time order, and a timer re-armed by
// a tick has been taken into account. Threads woken from sleepUntil are not waited for: they go on by
// themselves. A tick that sleeps on the clock (a pause inside a timer's task) is waiting meanwhile, not busy: time
// moves on to its deadline, and from there advance() waits for the tick again.
//
// Threads: every member may be called from any thread, except advance(), which must not be called from a timer's
// tick (it would wait for itself) nor while holding a lock that a tick needs.
class VirtualSdkClock final : public SdkClock, public std::enable_shared_from_this<VirtualSdkClock> {
public:
    VirtualSdkClock() = default;
    VirtualSdkClock(const VirtualSdkClock&) = delete;
    VirtualSdkClock& operator=(const VirtualSdkClock&) = delete;

    TimePoint now() override;
    bool sleepUntil(TimePoint deadline, std::stop_token stop = {}) override;
    // Must be called on a clock held by a std::shared_ptr (the tick source keeps it alive).
    std::unique_ptr<TickSource> makeTickSource() override;

    // Moves time forward by `delta`, running the ticks that fall due on the way (see above).
    void advance(Duration delta);
    // Time moved since the clock was made.
    Duration elapsed();
    // Threads currently waiting on this clock (timers between ticks and sleeping threads).
    std::size_t waitingThreads();
    // The earliest deadline a thread waits for, if any thread waits.
    std::optional<TimePoint> nextDeadline();
    // Whether `thread` is blocked on this clock until a deadline still ahead (so only advance() moves it on).
    bool isWaiting(std::thread::id thread);
    // Whether a timer is between its start and its first wait, or running a tick (advance() would wait for it).
    bool hasBusyTicks();

private:
    class VirtualTickSource;

    // Waits until `deadline` or a stop request; a tick source's wait ends its busy time and, when due, starts it.
    bool wait(TimePoint deadline, const std::stop_token& stop, bool* tickBusy);
    void endBusy(bool& tickBusy);

    std::mutex mMutex;
    std::condition_variable mChanged;
    TimePoint mNow{};
    uint64_t mNextWaiter = 0;
    struct Waiter {
        TimePoint deadline;
        std::thread::id thread;
    };
    std::map<uint64_t, Waiter> mWaiters; // by waiter id
    int mBusy = 0;                       // tick sources started or woken and not yet back to waiting
};

} // namespace chipsdk
