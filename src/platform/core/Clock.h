#pragma once

#include <QDateTime>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace platform {

// The one clock through which every fixed wait, delay and timer of the application goes.
//
// Production code uses the real clock. Tests install a VirtualClock and advance it, so that a
// 30-day log clean-up, a 1 s announcement delay or the pauses between firmware packets run in
// no real time at all.
//
// Threads: every member may be called from any thread. Scheduled callbacks run on the main
// (GUI) thread.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    // Milliseconds since an arbitrary, fixed origin; never goes backwards.
    virtual std::int64_t nowMs() = 0;
    // Wall-clock time (used for log file names and time stamps).
    virtual QDateTime currentDateTime() = 0;
    // Wall-clock time as milliseconds since 1970-01-01 UTC. Much cheaper than currentDateTime(),
    // which converts to local time on every call: hot paths such as the logger use this one.
    virtual std::int64_t currentMSecsSinceEpoch() { return currentDateTime().toMSecsSinceEpoch(); }
    // Blocks the calling thread for the given time. Never call it on the main thread.
    virtual void sleepMs(std::int64_t delayMs) = 0;
    // Runs `callback` on the main thread after `delayMs`. Returns an id for cancel().
    virtual TimerId schedule(std::int64_t delayMs, std::function<void()> callback) = 0;
    // Cancels a scheduled callback that has not run yet; unknown ids are ignored.
    virtual void cancel(TimerId id) = 0;

    using WaitId = std::uint64_t;
    // A wake time for a wait that only something else than time ends.
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    // The calling thread blocks on something that a callback of this clock ends too (a condition that a
    // scheduled time-out or resend notifies) and wakes at `wakeAtMs` at the latest. A virtual clock counts
    // it as a sleeper, as a thread in sleepMs(), until that time has come or endWait() is called; the real
    // clock keeps no count and returns 0. ClockCondition is the way to wait so.
    virtual WaitId beginWait(std::int64_t wakeAtMs)
    {
        (void)wakeAtMs;
        return 0;
    }
    // The wait has been woken (by anyone, on any thread): it stops counting at once, before its thread has
    // run. Unknown and ended ids are ignored.
    virtual void endWait(WaitId id) { (void)id; }

    // The clock in force for the process (a RealClock unless a test installed another one).
    static Clock& instance();
    static std::shared_ptr<Clock> shared();
    static void setInstance(std::shared_ptr<Clock> clock);
};

// The clock of the running application: monotonic time, QTimer on the main thread.
class RealClock final : public Clock {
public:
    std::int64_t nowMs() override;
    QDateTime currentDateTime() override;
    std::int64_t currentMSecsSinceEpoch() override;
    void sleepMs(std::int64_t delayMs) override;
    TimerId schedule(std::int64_t delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    // Shared with pending timers, so that a timer firing after the clock was replaced is safe.
    struct Pending {
        std::mutex mutex;
        std::map<TimerId, std::shared_ptr<std::atomic_bool>> cancelled;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    std::atomic<TimerId> nextId_{1};
};

// A clock that only moves when a test advances it.
//
// advanceMs() runs every callback that falls due, in time order, on the calling thread (tests
// call it on the main thread), and wakes threads blocked in sleepMs() whose time has come. Threads
// waiting for a callback of the clock (beginWait()) are counted with the sleepers, so that a test that
// moves time only while its worker waits sees a worker waiting for a reply's time-out or a resend as
// it sees one in a pause.
// With auto-advance on, sleepMs() moves the clock forward itself and returns at once, which
// lets a worker thread run a paced firmware transfer instantly while the total pacing is still
// measurable through nowMs() and sleptMs().
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    std::int64_t nowMs() override;
    QDateTime currentDateTime() override;
    std::int64_t currentMSecsSinceEpoch() override;
    void sleepMs(std::int64_t delayMs) override;
    TimerId schedule(std::int64_t delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override;
    WaitId beginWait(std::int64_t wakeAtMs) override;
    void endWait(WaitId id) override;

    // Moves time forward, running due callbacks (on this thread) and waking sleepers.
    void advanceMs(std::int64_t deltaMs);
    // Runs the callbacks due now without moving time.
    void runDue() { advanceMs(0); }
    void setAutoAdvance(bool on);
    // Total time spent in sleepMs() by all threads.
    std::int64_t sleptMs() const;
    // Number of threads blocked in sleepMs(), or waiting on the clock (beginWait()), whose wake time has
    // not come. A sleeper that time has reached, or a waiter woken otherwise, stops counting at once, not
    // when its thread next gets the processor: a test that moves time whenever a worker sleeps must not
    // move it again before the worker has run. With auto-advance on, only the waiters count (sleepMs()
    // then returns at once).
    int sleepingThreads() const;
    // Number of scheduled callbacks not yet run.
    std::size_t pendingCallbacks() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    QDateTime start_;
    std::int64_t now_ = 0;
    std::int64_t slept_ = 0;
    std::multiset<std::int64_t> sleepers_;   // wake times of the threads in sleepMs()
    std::map<WaitId, std::int64_t> waiters_; // wake times of the waits begun and not ended
    WaitId nextWaitId_ = 1;
    bool autoAdvance_ = false;
    TimerId nextId_ = 1;
    // (due time, id) -> callback: callbacks due at the same time run in the order scheduled.
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

} // namespace platform
