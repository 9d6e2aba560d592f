#include "chipsdk/base/TimerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

using namespace chipsdk;

namespace {

// Counts task runs and lets the test wait for a number of them without a timed assertion.
class RunCounter {
public:
    void tick()
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            ++mRuns;
        }
        mChanged.notify_all();
    }
    void waitFor(int runs)
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return mRuns >= runs; });
    }
    int runs()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mRuns;
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    int mRuns = 0;
};

} // namespace

TEST(TimerThread, RunsPeriodicallyUntilStopped)
{
    RunCounter counter;
    TimerThread timer(0);
    EXPECT_FALSE(timer.isRunning());
    timer.setTimerTask([&] { counter.tick(); });
    timer.startTimer(1);
    EXPECT_TRUE(timer.isRunning());
    counter.waitFor(3);
    timer.stopTimer();
    EXPECT_FALSE(timer.isRunning());
    const int runsAtStop = counter.runs();
    // stopTimer joined the thread: no run can follow it.
    timer.stopTimer();
    EXPECT_EQ(counter.runs(), runsAtStop);
}

TEST(TimerThread, StopWakesTheWaitInsteadOfSleepingThroughThePeriod)
{
    // With a period of an hour, a stop that slept through the period would hang the test (and its time-out
    // would fail it); the task must never have run.
    std::atomic<int> runs{0};
    TimerThread timer(0);
    timer.setTimerTask([&] { ++runs; });
    timer.startTimer(3600 * 1000);
    timer.stopTimer();
    EXPECT_EQ(runs.load(), 0);
    EXPECT_FALSE(timer.isRunning());
}

TEST(TimerThread, DestroyingARunningTimerStopsIt)
{
    std::atomic<int> runs{0};
    {
        TimerThread timer(0);
        timer.setTimerTask([&] { ++runs; });
        timer.startTimer(3600 * 1000);
    }
    EXPECT_EQ(runs.load(), 0);
}

TEST(TimerThread, StopFromItsOwnTaskEndsTheLoopAndAllowsARestart)
{
    RunCounter counter;
    TimerThread timer(0);
    timer.setTimerTask([&] {
        timer.stopTimer(); // must neither deadlock nor throw
        counter.tick();
    });
    timer.startTimer(1);
    counter.waitFor(1);
    EXPECT_FALSE(timer.isRunning());

    // The finished thread is joined by the restart; the new loop runs again.
    timer.startTimer(1);
    counter.waitFor(2);
    timer.stopTimer();
    EXPECT_EQ(counter.runs(), 2);
}

TEST(TimerThread, TimerDestroyedFromItsOwnTaskDoesNotTouchFreedState)
{
    RunCounter counter;
    auto timer = std::make_unique<TimerThread>(0);
    std::mutex ownerLock;
    timer->setTimerTask([&] {
        std::lock_guard<std::mutex> guard(ownerLock);
        timer.reset();
        counter.tick();
    });
    timer->startTimer(1);
    counter.waitFor(1);
    std::lock_guard<std::mutex> guard(ownerLock);
    EXPECT_EQ(timer, nullptr);
}
