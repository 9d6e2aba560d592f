#pragma once

#include "platform/core/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

// A condition variable for waits that a callback of the platform clock may end (a time-out or a resend
// that a scheduled callback notifies). A thread waiting with waitOnClock() counts as a sleeper of the
// clock (VirtualClock::sleepingThreads()) from the moment it blocks until its wake time has come or
// the condition is notified, whichever is first, exactly as a thread in Clock::sleepMs() counts: a test
// that moves time only while its worker waits on the clock then never moves it while the worker has
// been woken and not yet run.
//
//   std::unique_lock lock(mutex);
//   while (!answered && clock.nowMs() < deadlineMs) condition.waitOnClock(lock, clock, deadlineMs);
//   // the answer's side, and the callback scheduled for the deadline: condition.notify_all()
//
// Threads: every member may be called from any thread. A wait holds `lock`, the mutex that guards what
// it waits for, as std::condition_variable's waits do; notify_all() may be called with or without it.
class ClockCondition {
public:
    // Wakes every waiting thread; those that waited on a clock stop counting there at once. Named as
    // std::condition_variable's, for which this stands in.
    void notify_all();
    // Waits for a notification, not counted by any clock: what ends it comes from elsewhere (a thread of
    // another component, the main thread's answer to a request of the waiting thread).
    void wait(std::unique_lock<std::mutex>& lock);
    template <class Predicate>
    void wait(std::unique_lock<std::mutex>& lock, Predicate ready)
    {
        while (!ready()) wait(lock);
    }
    // Waits for a notification, counted by `clock` as one of its sleepers until `wakeAtMs`
    // (Clock::kNever: until notified). May return early (a spurious wake-up), as any condition wait.
    void waitOnClock(std::unique_lock<std::mutex>& lock, Clock& clock, std::int64_t wakeAtMs);

private:
    std::condition_variable condition_;
    std::mutex waitersMutex_;
    // The waits under way on a clock; a notification ends them there (the waiting thread keeps the
    // clock alive until it has taken its entry out again).
    std::vector<std::pair<Clock*, Clock::WaitId>> waiters_;
};

} // namespace platform
