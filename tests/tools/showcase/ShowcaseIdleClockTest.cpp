#include "ShowcaseIdleClock.h"
#include "ShowcaseLoop.h"
#include "ShowcaseWorldPace.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using showcase::ShowcaseIdleClock;

// A worker of the test: blocked on a condition, or at work (spinning) until it is told to stop.
class Worker {
public:
    enum class State { Blocked, AtWork };

    explicit Worker(State state) : state_(state), thread_([this] { run(); }) {}
    ~Worker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    // Once the worker is in its state.
    void awaitStarted()
    {
        while (!started_.load()) {
            std::this_thread::yield();
        }
    }

private:
    void run()
    {
        started_ = true;
        if (state_ == State::AtWork) {
            while (!stopRequested()) {
            }
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stop_; });
    }
    bool stopRequested()
    {
        std::lock_guard lock(mutex_);
        return stop_;
    }

    State state_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::atomic_bool started_{false};
    std::thread thread_;
};

TEST(ShowcaseIdleClock, TellsAThreadAtWorkFromABlockedOne)
{
    ShowcaseIdleClock idle(std::make_shared<platform::VirtualClock>());
    {
        Worker blocked(Worker::State::Blocked);
        blocked.awaitStarted();
        // A thread that has just started may still be on its way into its wait.
        EXPECT_TRUE(showcase::spinUntil([&] { return idle.otherThreadsBlocked(); }, 10000));
        Worker atWork(Worker::State::AtWork);
        atWork.awaitStarted();
        for (int look = 0; look < 20; ++look) {
            EXPECT_FALSE(idle.otherThreadsBlocked()) << "look " << look;
        }
    }
    // Both threads ended: their files are let go, and the rest of the process waits again.
    EXPECT_TRUE(showcase::spinUntil([&] { return idle.otherThreadsBlocked(); }, 10000));
}

TEST(ShowcaseIdleClock, TheWorldWaitsForAThreadAtWorkAndRunsOnWhenItIsDone)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    ShowcaseIdleClock idle(clock);
    bool timedOut = false;
    clock->schedule(1000, [&timedOut] { timedOut = true; });
    {
        Worker atWork(Worker::State::AtWork);
        atWork.awaitStarted();
        // While the thread works, the clock moves only as the bound for a thread that never stops
        // lets it: every step it takes is one past a busy thread.
        ASSERT_TRUE(showcase::spinUntil([&] { return idle.steps() >= 3; }, 60000));
        EXPECT_EQ(idle.stepsPastBusyThreads(), idle.steps());
    }
    ASSERT_TRUE(showcase::spinUntil([&] { return timedOut; }, 60000));
    EXPECT_GE(clock->nowMs(), 1000);
    // Once the thread is done, the steps come as the process is idle, not only past a busy thread.
    EXPECT_GT(idle.steps(), idle.stepsPastBusyThreads());
}

TEST(ShowcaseIdleClock, AnEventLoopOfTheProgramsOwnSeesTheClockMove)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    ShowcaseIdleClock idle(clock);
    QEventLoop loop;
    bool fell = false;
    clock->schedule(500, [&] {
        fell = true;
        loop.quit();
    });
    QTimer stuck; // ends the loop if the clock never moves in it
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, &loop, &QEventLoop::quit);
    stuck.start(60000);
    loop.exec();
    EXPECT_TRUE(fell);
    EXPECT_GE(clock->nowMs(), 500);
}

TEST(ShowcaseIdleClock, WithoutOneTheWaitsLeaveTheClockAlone)
{
    auto clock = std::make_shared<platform::VirtualClock>();
    {
        ShowcaseIdleClock idle(clock);
        EXPECT_EQ(ShowcaseIdleClock::current(), &idle);
        ASSERT_TRUE(showcase::spinUntil([&] { return clock->nowMs() >= 100; }, 60000));
    }
    EXPECT_EQ(ShowcaseIdleClock::current(), nullptr);
    const std::int64_t now = clock->nowMs();
    int turns = 0;
    bool posted = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&posted] { posted = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(showcase::spinUntil([&] { return posted && ++turns > 5; }, 60000));
    EXPECT_EQ(clock->nowMs(), now);
}

// The world of an unattended upgrade, moved by its pump and its run's own steps, never runs faster
// than the pace lets it on the host's clock (here a clock the test moves): a limit on the world's
// clock leaves the host's work its length over the pace. Host time in which the world stood still is
// caught up, a bounded burst at most.
TEST(ShowcaseWorldPace, TheWorldNeverRunsAheadOfItsPaceOnTheHostsClock)
{
    using showcase::ShowcaseWorldPace;
    std::int64_t hostMs = 1000;
    std::int64_t worldMs = 0;
    ShowcaseWorldPace pace([&](std::int64_t ms) { worldMs += ms; }, [&] { return hostMs; });

    EXPECT_EQ(pace.advanceUpTo(20), 0) << "no host time has passed";
    hostMs += 1;
    EXPECT_EQ(pace.advanceUpTo(20), ShowcaseWorldPace::kPace) << "1 ms of the host earns the pace's worth";
    hostMs += 1000; // the world stood still for a second of the host's
    EXPECT_EQ(pace.advanceUpTo(100000), ShowcaseWorldPace::kMostAheadMs) << "only a bounded burst is caught up";

    // A step of the run waits, running the program's events, until the host's time has earned it.
    int turns = 0;
    const std::int64_t hostBefore = hostMs;
    pace.advance(5000, [&] {
        ++turns;
        hostMs += 10;
    });
    EXPECT_GE((hostMs - hostBefore) * ShowcaseWorldPace::kPace, 5000);
    EXPECT_GT(turns, 0);
    EXPECT_EQ(worldMs, ShowcaseWorldPace::kPace + ShowcaseWorldPace::kMostAheadMs + 5000);
    EXPECT_EQ(pace.movedMs(), worldMs);

    // Pump and steps share one bound: however they take turns, the world stays within it.
    for (int round = 0; round < 200; ++round) {
        hostMs += round % 3;
        (void)pace.advanceUpTo(20);
        pace.advance(round % 7, [&] { hostMs += 1; });
        EXPECT_LE(worldMs, (hostMs - 1000) * ShowcaseWorldPace::kPace + ShowcaseWorldPace::kMostAheadMs);
    }
}

} // namespace
