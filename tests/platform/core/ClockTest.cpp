#include "platform/core/Clock.h"
#include "platform/core/ClockCondition.h"
#include "platform/core/ClockTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using platform::Clock;
using platform::ClockCondition;
using platform::ClockTimer;
using platform::VirtualClock;

namespace {

struct VirtualClockFixture : ::testing::Test {
    void SetUp() override { Clock::setInstance(clock); }
    void TearDown() override { Clock::setInstance(nullptr); }
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

} // namespace

TEST_F(VirtualClockFixture, CallbacksRunInDueOrderOnlyWhenAdvanced)
{
    std::vector<int> order;
    clock->schedule(300, [&] { order.push_back(3); });
    clock->schedule(100, [&] { order.push_back(1); });
    clock->schedule(100, [&] { order.push_back(2); }); // same time: order of scheduling
    const auto cancelled = clock->schedule(200, [&] { order.push_back(99); });
    clock->cancel(cancelled);

    clock->advanceMs(99);
    EXPECT_TRUE(order.empty());
    clock->advanceMs(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    clock->advanceMs(1000);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clock->nowMs(), 1100);
}

TEST_F(VirtualClockFixture, CallbackScheduledByCallbackStillRunsWithinTheSameAdvance)
{
    int fired = 0;
    clock->schedule(10, [&] { clock->schedule(10, [&] { ++fired; }); });
    clock->advanceMs(25);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock->pendingCallbacks(), 0u);
}

TEST_F(VirtualClockFixture, SleeperWakesWhenTimeReachesItsDeadline)
{
    std::atomic_bool woke = false;
    std::thread sleeper([&] {
        clock->sleepMs(500);
        woke = true;
    });
    while (clock->sleepingThreads() == 0) {
        std::this_thread::yield();
    }
    clock->advanceMs(499);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woke);
    clock->advanceMs(1);
    sleeper.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(clock->sleptMs(), 500);
}

// A test that moves time whenever a worker sleeps asks this between two moves: a sleeper woken by the
// last move must not count again before its thread has had the processor, or time runs past every
// deadline the worker has yet to meet.
TEST_F(VirtualClockFixture, ASleeperStopsCountingWhenItsTimeComesNotWhenItsThreadRuns)
{
    std::thread early([&] { clock->sleepMs(300); });
    std::thread late([&] { clock->sleepMs(500); });
    while (clock->sleepingThreads() < 2) {
        std::this_thread::yield();
    }
    clock->advanceMs(299);
    EXPECT_EQ(clock->sleepingThreads(), 2);
    clock->advanceMs(1);
    EXPECT_EQ(clock->sleepingThreads(), 1); // asked at once, before the woken thread can have run
    clock->advanceMs(200);
    EXPECT_EQ(clock->sleepingThreads(), 0);
    early.join();
    late.join();
    EXPECT_EQ(clock->sleepingThreads(), 0);
}

// A worker waiting for a reply whose time-out or resend a callback of the clock brings is, for a test
// that moves time only while its worker waits, a sleeper as one in sleepMs(): it counts from the moment
// it blocks until its time comes or it is woken otherwise, and stops counting at once either way.
TEST_F(VirtualClockFixture, AWaitOnTheClockCountsAsASleeperUntilItsTimeComesOrItIsWoken)
{
    std::mutex mutex;
    ClockCondition condition;
    bool woken = false; // under `mutex`
    std::atomic_int rounds{0};
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        for (const std::int64_t wakeAtMs : {300, 600}) {
            woken = false;
            while (!woken) condition.waitOnClock(lock, *clock, wakeAtMs);
            ++rounds;
        }
    });
    // Called with `mutex` held.
    const auto wakeLocked = [&] {
        woken = true;
        condition.notify_all();
    };
    const auto wake = [&] {
        std::lock_guard lock(mutex);
        wakeLocked();
    };
    const auto untilItWaits = [&](int round) {
        while (rounds.load() < round || clock->sleepingThreads() == 0) std::this_thread::yield();
    };

    // Woken by time: the callback that falls due at 300 notifies. The waiter, woken, cannot leave its
    // wait while this thread holds `mutex`, nor begin its next one.
    clock->schedule(300, wakeLocked);
    untilItWaits(0);
    clock->advanceMs(299);
    EXPECT_EQ(clock->sleepingThreads(), 1);
    {
        std::lock_guard lock(mutex);
        clock->advanceMs(1);
        EXPECT_EQ(clock->sleepingThreads(), 0); // asked at once, before the woken thread can have run
    }

    // Woken otherwise (a reply delivered on this thread), long before its time.
    untilItWaits(1);
    wake();
    EXPECT_EQ(clock->sleepingThreads(), 0);
    waiter.join();
    EXPECT_EQ(rounds.load(), 2);
    EXPECT_EQ(clock->nowMs(), 300);
    EXPECT_EQ(clock->sleptMs(), 0); // waiting is not sleeping
}

TEST_F(VirtualClockFixture, AutoAdvanceLetsPacedWorkRunAtOnceAndStillCountsTheTime)
{
    clock->setAutoAdvance(true);
    for (int packet = 0; packet < 10; ++packet) {
        clock->sleepMs(20);
    }
    EXPECT_EQ(clock->nowMs(), 200);
    EXPECT_EQ(clock->sleptMs(), 200);
}

TEST_F(VirtualClockFixture, DateTimeFollowsTheVirtualTime)
{
    const QDateTime before = clock->currentDateTime();
    clock->advanceMs(24LL * 3600 * 1000);
    EXPECT_EQ(before.daysTo(clock->currentDateTime()), 1);
}

TEST_F(VirtualClockFixture, TimerRepeatsUntilStoppedAndDiesWithItsOwner)
{
    auto owner = std::make_unique<QObject>();
    auto* timer = new ClockTimer(owner.get());
    int ticks = 0;
    QObject::connect(timer, &ClockTimer::timeout, [&] { ++ticks; });
    timer->start(100);
    clock->advanceMs(350);
    EXPECT_EQ(ticks, 3);
    timer->stop();
    clock->advanceMs(500);
    EXPECT_EQ(ticks, 3);

    timer->start(100, false);
    clock->advanceMs(1000);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(timer->isActive());

    timer->start(100);
    owner.reset(); // destroys the timer with a callback still pending
    clock->advanceMs(1000);
    EXPECT_EQ(ticks, 4);
}

TEST_F(VirtualClockFixture, SingleShotIsDroppedWhenItsContextIsGone)
{
    int fired = 0;
    auto context = std::make_unique<QObject>();
    ClockTimer::singleShot(50, context.get(), [&] { ++fired; });
    ClockTimer::singleShot(50, nullptr, [&] { ++fired; });
    context.reset();
    clock->advanceMs(50);
    EXPECT_EQ(fired, 1);
}

TEST_F(VirtualClockFixture, CallbackWhoseCapturesReadTheClockOnDestructionDoesNotDeadlock)
{
    struct ReadsClockWhenDestroyed {
        std::shared_ptr<VirtualClock> clock;
        std::int64_t* seenAt;
        ~ReadsClockWhenDestroyed() { *seenAt = clock->nowMs(); }
    };
    std::int64_t seenAt = -1;
    auto guard = std::make_shared<ReadsClockWhenDestroyed>(ReadsClockWhenDestroyed{clock, &seenAt});
    clock->schedule(40, [guard]() {});
    guard.reset(); // the scheduled callback now holds the last reference
    clock->advanceMs(100);
    EXPECT_EQ(seenAt, 40);
}

TEST_F(VirtualClockFixture, CancelledCallbackWhoseCapturesReadTheClockOnDestructionDoesNotDeadlock)
{
    struct ReadsClockWhenDestroyed {
        std::shared_ptr<VirtualClock> clock;
        std::int64_t* seenAt;
        ~ReadsClockWhenDestroyed() { *seenAt = clock->nowMs(); }
    };
    std::int64_t seenAt = -1;
    clock->advanceMs(7);
    auto guard = std::make_shared<ReadsClockWhenDestroyed>(ReadsClockWhenDestroyed{clock, &seenAt});
    const auto id = clock->schedule(40, [guard]() {});
    guard.reset(); // the scheduled callback now holds the last reference
    seenAt = -1;   // (the temporary the guard was built from already wrote it)
    clock->cancel(id);
    EXPECT_EQ(seenAt, 7);
    EXPECT_EQ(clock->pendingCallbacks(), 0u);
}
