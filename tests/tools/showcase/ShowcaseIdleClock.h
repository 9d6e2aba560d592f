#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
class VirtualClock;
}

namespace showcase {

// Moves a virtual-time world's clock whenever the program has nothing else to do, so that the
// world's waits (an announcement delay, a read burst's pauses, a page's time-outs) take no real
// time at all, yet nothing falls due before the work that comes before it has been done.
//
// While one is made, the waits of spinUntil() (ShowcaseLoop.h) ask it for a step each time the
// main thread finds nothing to run: the clock moves by kStepMs (running what falls due in time
// order) only when every other thread of the process is blocked as well. A worker that has work
// (a read burst on the device queue, a simulator's serial thread, a camera session's start, the
// loopback server) is runnable, and the world waits for it: a page never sees a time-out expire
// because the world ran ahead of a thread that had yet to answer. Two bounds keep real time in
// the picture:
// - the world never runs more than kFastestPace times as fast as real time (but for a burst of
//   kMostStepsAhead steps that real time has earned), for work that waits on real time while it
//   looks blocked (a real sleep between two reports);
// - a thread that stays runnable (one that polls) does not hold the world for good: after
//   kBusyHoldMs of real time without a step the clock moves anyway, one step each time;
// - nor does a main thread that always finds more to run (a page that lays itself out again and
//   again): after kMainThreadBusyHoldMs the clock moves when the other threads are blocked, as a
//   clock pump of one step a millisecond would move it.
//
// An event loop the program runs of its own (the device layer's start waits in one for the first
// listing, on the world's clock) asks no step: there a timer moves the clock, a step every
// millisecond of real time at most, under the same condition that the other threads are blocked.
//
// A world without one (people watching the showcase on the wall clock, a run with a clock pump
// of its own) keeps its own pace.
//
// Threads: main thread; one at a time.
class ShowcaseIdleClock {
public:
    static constexpr std::int64_t kStepMs = 20;
    static constexpr std::int64_t kFastestPace = 100;
    static constexpr std::int64_t kMostStepsAhead = 10;
    static constexpr std::int64_t kBusyHoldMs = 20;
    static constexpr std::int64_t kMainThreadBusyHoldMs = 1;

    explicit ShowcaseIdleClock(std::shared_ptr<platform::VirtualClock> clock);
    ~ShowcaseIdleClock();
    ShowcaseIdleClock(const ShowcaseIdleClock&) = delete;
    ShowcaseIdleClock& operator=(const ShowcaseIdleClock&) = delete;

    // The one in force; nullptr when none is.
    static ShowcaseIdleClock* current();

    // Asked in each turn of a wait: whether the clock may move now. Within the pace bound, with
    // `mainThreadIdle` (the main thread found nothing to run) it says yes when the other threads
    // are blocked too; without, the same once kMainThreadBusyHoldMs have passed since the last
    // step. While a thread is still at work, only once kBusyHoldMs have passed.
    bool mayStep(bool mainThreadIdle);
    // Moves the clock by kStepMs, running on this thread what falls due.
    void step();

    // World time it moved, in how many steps, and how many of them while a thread was still at
    // work (kBusyHoldMs ran out).
    std::int64_t movedMs() const { return steps_ * kStepMs; }
    std::int64_t steps() const { return steps_; }
    std::int64_t stepsPastBusyThreads() const { return stepsPastBusyThreads_; }

    // Whether every thread of the process but the calling one is blocked (on a lock, a condition,
    // a sleep or input): none has work it could do this moment.
    bool otherThreadsBlocked();

private:
    std::shared_ptr<platform::VirtualClock> clock_;
    QElapsedTimer sinceStep_;
    // The pace bound's account: world time (in nanoseconds) real time has earned and no step has
    // spent yet, as of the last look.
    QElapsedTimer sinceStart_;
    std::int64_t lastLookNs_ = 0;
    std::int64_t allowanceNs_ = 0;
    QTimer inNestedLoops_;
    // The process's folder of threads in /proc and the state file of each thread (by thread id,
    // in the order listed), kept open: read afresh from their start on each look, they cost one
    // call each, and a look allocates nothing.
    int threadFolder_ = -1;
    std::vector<std::pair<long, int>> threadFiles_;
    std::vector<std::pair<long, int>> listed_;
    std::int64_t steps_ = 0;
    std::int64_t stepsPastBusyThreads_ = 0;
    bool pastBusyThread_ = false; // what the last mayStep() that allowed a step found
};

} // namespace showcase
