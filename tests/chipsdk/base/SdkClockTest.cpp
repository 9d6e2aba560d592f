#include "chipsdk/base/SteadySdkClock.h"
#include "chipsdk/base/TimeUtility.h"
#include "chipsdk/base/TimerThread.h"
#include "chipsdk/base/VirtualSdkClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace chipsdk;
using namespace std::chrono_literals;

namespace {

long long ms(SdkClock::Duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

// The virtual times at which a timer's task ran, read off the clock inside the task.
class TickLog {
public:
    explicit TickLog(VirtualSdkClock& clock) : mClock(clock) {}
    void tick()
    {
        const long long at = ms(mClock.elapsed());
        std::lock_guard<std::mutex> guard(mLock);
        mTimes.push_back(at);
    }
    std::vector<long long> times()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mTimes;
    }

private:
    VirtualSdkClock& mClock;
    std::mutex mLock;
    std::vector<long long> mTimes;
};

class VirtualSdkClockTest : public ::testing::Test {
protected:
    std::shared_ptr<VirtualSdkClock> clock = std::make_shared<VirtualSdkClock>();
    TickLog log{*clock};
};

} // namespace

TEST_F(VirtualSdkClockTest, TimerTicksAtItsPeriodAndOnlyWhenTimeMoves)
{
    TimerThread timer(0, clock);
    timer.setTimerTask([&] { log.tick(); });
    timer.startTimer(2000);

    clock->advance(1999ms);
    EXPECT_TRUE(log.times().empty());
    clock->advance(1ms);
    EXPECT_EQ(log.times(), (std::vector<long long>{2000}));
    // Several periods in one step: every tick runs, each at its own time.
    clock->advance(7000ms);
    EXPECT_EQ(log.times(), (std::vector<long long>{2000, 4000, 6000, 8000}));
    EXPECT_EQ(ms(clock->elapsed()), 9000);

    timer.stopTimer();
    clock->advance(10000ms);
    EXPECT_EQ(log.times().size(), 4u) << "a stopped timer runs no more";
}

TEST_F(VirtualSdkClockTest, TimerStartedInsideATickIsCountedWithinTheSameAdvance)
{
    TimerThread follower(0, clock);
    follower.setTimerTask([&] { log.tick(); });
    TimerThread leader(0, clock);
    leader.setTimerTask([&] {
        log.tick();
        leader.stopTimer();
        follower.startTimer(500);
    });
    leader.startTimer(1000);

    clock->advance(1600ms);
    EXPECT_EQ(log.times(), (std::vector<long long>{1000, 1500}));
    follower.stopTimer();
}

TEST_F(VirtualSdkClockTest, TicksOfDifferentTimersRunInTimeOrder)
{
    std::mutex lock;
    std::vector<std::string> order;
    auto record = [&](const std::string& name) {
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(name + "@" + std::to_string(ms(clock->elapsed())));
    };
    TimerThread ping(0, clock), reconnect(0, clock);
    ping.setTimerTask([&] { record("ping"); });
    reconnect.setTimerTask([&] { record("reconnect"); });
    ping.startTimer(4000);
    reconnect.startTimer(5000);
    clock->advance(10000ms);
    ping.stopTimer();
    reconnect.stopTimer();
    EXPECT_EQ(order, (std::vector<std::string>{"ping@4000", "reconnect@5000", "ping@8000", "reconnect@10000"}));
}

TEST_F(VirtualSdkClockTest, SleepEndsAtItsDeadlineOrAtAStopRequest)
{
    std::atomic<bool> woke{false};
    bool slept = false;
    std::thread sleeper([&] {
        slept = clock->sleepFor(3000ms);
        woke = true;
    });
    while (clock->waitingThreads() == 0) std::this_thread::yield();
    clock->advance(2999ms);
    EXPECT_FALSE(woke.load());
    EXPECT_EQ(clock->waitingThreads(), 1u);
    clock->advance(1ms);
    sleeper.join();
    EXPECT_TRUE(slept);

    std::stop_source stop;
    bool stoppedResult = true;
    std::thread stopped([&] { stoppedResult = clock->sleepFor(std::chrono::hours(1), stop.get_token()); });
    while (clock->waitingThreads() == 0) std::this_thread::yield();
    stop.request_stop();
    stopped.join();
    EXPECT_FALSE(stoppedResult);
    EXPECT_EQ(ms(clock->elapsed()), 3000) << "a stop moves no time";
}

TEST_F(VirtualSdkClockTest, ProtocolPausesGoThroughTheInstalledClock)
{
    ScopedSdkClock installed(clock);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        TimeUtility::SleepMs(9000);
        done = true;
    });
    while (clock->waitingThreads() == 0) std::this_thread::yield();
    clock->advance(8999ms);
    EXPECT_FALSE(done.load());
    clock->advance(1ms);
    worker.join();
    EXPECT_TRUE(done.load());

    // A timer made without a clock takes the one in force.
    TimerThread timer(0);
    timer.setTimerTask([&] { log.tick(); });
    timer.startTimer(250);
    clock->advance(250ms);
    timer.stopTimer();
    EXPECT_EQ(log.times(), (std::vector<long long>{9250}));
}

TEST_F(VirtualSdkClockTest, APauseInsideATickLetsTimeMoveAndTheTickGoesOnAtItsEnd)
{
    // A reconnection tick pauses 500 ms before each reopen attempt, on the clock, inside the tick.
    TimerThread timer(0, clock);
    timer.setTimerTask([&] {
        log.tick();
        clock->sleepFor(500ms);
        log.tick();
        timer.stopTimer();
    });
    timer.startTimer(5000);

    clock->advance(5200ms); // the tick sleeps: advance does not wait for it to finish
    EXPECT_EQ(log.times(), (std::vector<long long>{5000}));
    EXPECT_EQ(clock->nextDeadline(), SdkClock::TimePoint{} + 5500ms);
    clock->advance(300ms); // the pause ends: advance waits until the tick has finished
    EXPECT_EQ(log.times(), (std::vector<long long>{5000, 5500}));
    EXPECT_FALSE(clock->nextDeadline().has_value());
}

TEST_F(VirtualSdkClockTest, TellsWhichThreadWaitsForADeadlineAhead)
{
    std::atomic<std::thread::id> sleeperId;
    std::thread sleeper([&] {
        sleeperId = std::this_thread::get_id();
        clock->sleepFor(1000ms);
    });
    while (clock->waitingThreads() == 0) std::this_thread::yield();
    EXPECT_TRUE(clock->isWaiting(sleeperId.load()));
    EXPECT_FALSE(clock->isWaiting(std::this_thread::get_id()));
    clock->advance(1000ms);
    // Due now: no longer held by the clock, even before its thread has left the wait.
    EXPECT_FALSE(clock->isWaiting(sleeperId.load()));
    sleeper.join();
}

TEST(SteadySdkClock, StopRequestEndsALongSleepAtOnce)
{
    SteadySdkClock clock;
    std::stop_source stop;
    bool result = true;
    std::thread sleeper([&] { result = clock.sleepFor(std::chrono::hours(1), stop.get_token()); });
    stop.request_stop();
    sleeper.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(clock.sleepFor(0ms));
}
