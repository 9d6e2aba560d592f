#include "HostFakes.h"
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/link/TxScheduler.h"

#include <gtest/gtest.h>

#include <memory>

using namespace chipsdk;
using namespace hostfakes;

namespace {

class TxSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler.setNextItemPause(std::chrono::microseconds(0)); }

    // Keeps the scheduler locked on a High item so that the items queued next wait "from the start".
    void lockWithBlocker()
    {
        scheduler.scheduleData(&blocker);
        ASSERT_TRUE(scheduler.isLocked());
    }

    // Items that do not lock the scheduler once their frame went out (their owner has nothing more to send).
    FakeItem* item(int priority, uint8_t label)
    {
        items.push_back(
            std::make_unique<FakeItem>("item" + std::to_string(label), priority, Bytes{label}, ITxScheduledData::Low));
        return items.back().get();
    }

    std::string order()
    {
        std::string text;
        for (const Bytes& frame : listener.frames.values()) {
            if (frame[0] != 0xEE) text.push_back(static_cast<char>(frame[0]));
        }
        return text;
    }

    ScheduleListener listener;
    TxScheduler scheduler{0, &listener};
    FakeItem blocker{"blocker", ITxScheduledData::High, Bytes{0xEE}};
    std::vector<std::unique_ptr<FakeItem>> items;
};

} // namespace

TEST_F(TxSchedulerTest, HighItemLocksUntilItsOwnerUnlocks)
{
    FakeItem first("control-a", ITxScheduledData::High, {0x01});
    FakeItem second("control-b", ITxScheduledData::High, {0x02});
    scheduler.scheduleData(&first);
    EXPECT_EQ(listener.frames.values(), (std::vector<Bytes>{{0x01}}));
    EXPECT_TRUE(scheduler.isLocked());
    EXPECT_TRUE(scheduler.isLockTimerRunning());

    scheduler.scheduleData(&second);
    EXPECT_EQ(listener.frames.values().size(), 1u) << "another owner waits";

    scheduler.notifyScheduleComplete("control-b");
    EXPECT_EQ(listener.frames.values().size(), 1u) << "a wrong key changes nothing";
    EXPECT_TRUE(scheduler.isLocked());

    scheduler.notifyScheduleComplete("control-a");
    EXPECT_EQ(listener.frames.values(), (std::vector<Bytes>{{0x01}, {0x02}}));
    EXPECT_TRUE(scheduler.isLocked()) << "now locked on the second item";
}

TEST_F(TxSchedulerTest, HighItemOfTheLockOwnerFreesTheLock)
{
    FakeItem first("control-a", ITxScheduledData::High, {0x01});
    FakeItem next("control-a", ITxScheduledData::High, {0x02});
    scheduler.scheduleData(&first);
    scheduler.scheduleData(&next);
    EXPECT_EQ(listener.frames.values(), (std::vector<Bytes>{{0x01}, {0x02}}));
}

TEST_F(TxSchedulerTest, LowItemsLeaveTheSchedulerFreeAndGoOutInOrder)
{
    FakeItem low("low", ITxScheduledData::Low, {0x09});
    scheduler.scheduleData(&low);
    EXPECT_FALSE(scheduler.isLocked());

    lockWithBlocker();
    FakeItem a("a", ITxScheduledData::Low, {'a'}), b("b", ITxScheduledData::Low, {'b'}),
        c("c", ITxScheduledData::Low, {'c'});
    for (FakeItem* each : {&a, &b, &c}) scheduler.scheduleData(each);
    scheduler.notifyScheduleComplete("blocker");
    EXPECT_EQ(order(), std::string("\x09") + "abc");
    EXPECT_FALSE(scheduler.isLocked());
}

TEST_F(TxSchedulerTest, WeightedRotation)
{
    const struct {
        const char* name;
        int highCount, middleCount, lowCount;
        const char* expected;
    } cases[] = {
        {"high and low", 20, 0, 2, "HHHHHHHHHHLHHHHHHHHHHL"},
        {"high and middle", 12, 2, 0, "HHHHHHMHHHHHHM"},
        {"middle and low", 0, 2, 10, "LLLLLMLLLLLM"},
    };
    for (const auto& c : cases) {
        ScheduleListener rotationListener;
        TxScheduler rotation(0, &rotationListener);
        rotation.setNextItemPause(std::chrono::microseconds(0));
        FakeItem hold("hold", ITxScheduledData::High, {0xEE});
        rotation.scheduleData(&hold);
        std::vector<std::unique_ptr<FakeItem>> queued;
        auto queue = [&](int count, int priority, char label) {
            for (int i = 0; i < count; ++i) {
                queued.push_back(std::make_unique<FakeItem>(std::string(1, label) + std::to_string(i), priority,
                                                            Bytes{static_cast<uint8_t>(label)}, ITxScheduledData::Low));
                rotation.scheduleData(queued.back().get());
            }
        };
        queue(c.highCount, ITxScheduledData::High, 'H');
        queue(c.middleCount, ITxScheduledData::Middle, 'M');
        queue(c.lowCount, ITxScheduledData::Low, 'L');
        rotation.notifyScheduleComplete("hold");
        std::string sent;
        for (const Bytes& frame : rotationListener.frames.values()) {
            if (frame[0] != 0xEE) sent.push_back(static_cast<char>(frame[0]));
        }
        EXPECT_EQ(sent, c.expected) << c.name;
    }
}

TEST_F(TxSchedulerTest, NoneItemsAndEmptyFramesAreSkipped)
{
    lockWithBlocker();
    FakeItem none("none", 3, {'n'});
    FakeItem odd("odd", 7, {'o'});
    FakeItem empty("empty", ITxScheduledData::High, {});
    FakeItem* next = item(ITxScheduledData::Middle, 'x');
    scheduler.scheduleData(&none);
    scheduler.scheduleData(&odd);
    scheduler.scheduleData(&empty);
    scheduler.scheduleData(next);
    scheduler.notifyScheduleComplete("blocker");
    EXPECT_EQ(order(), "x");
    EXPECT_FALSE(scheduler.isLocked()) << "an empty frame does not lock";
}

TEST_F(TxSchedulerTest, LockTimesOutOnceAndTheNextItemGoesOut)
{
    scheduler.setLockTimeoutMs(5);
    // The lock that follows the time-out must not time out during the test.
    listener.onTimeout = [&](ITxScheduledData*) { scheduler.setLockTimeoutMs(3600 * 1000); };
    FakeItem stuck("stuck", ITxScheduledData::High, {0x01});
    FakeItem waiting("waiting", ITxScheduledData::Middle, {0x02});
    scheduler.scheduleData(&stuck);
    scheduler.scheduleData(&waiting);

    const auto timeouts = listener.timeouts.waitFor(1);
    EXPECT_EQ(timeouts[0], &stuck);
    listener.frames.waitFor(2);
    EXPECT_EQ(listener.frames.values()[1], Bytes{0x02});

    // Now locked on "waiting"; unlocking it leaves nothing locked and no timer running, so no second time-out
    // can follow for either lock.
    scheduler.notifyScheduleComplete("waiting");
    EXPECT_FALSE(scheduler.isLocked());
    EXPECT_FALSE(scheduler.isLockTimerRunning());
    EXPECT_EQ(listener.timeouts.values().size(), 1u);
}

TEST_F(TxSchedulerTest, ClearEmptiesEverything)
{
    lockWithBlocker();
    scheduler.scheduleData(item(ITxScheduledData::Middle, 'm'));
    scheduler.clear();
    EXPECT_FALSE(scheduler.isLocked());
    EXPECT_FALSE(scheduler.isLockTimerRunning());
    scheduler.process();
    EXPECT_EQ(order(), "") << "the queued item was dropped";
}

TEST_F(TxSchedulerTest, RealPauseBetweenItems)
{
    // The device's own pause between items (1 ms) and lock time-out (20 s, never reached here).
    TxScheduler real(0, &listener);
    FakeItem hold("hold", ITxScheduledData::High, {0xEE});
    real.scheduleData(&hold);
    FakeItem a("a", ITxScheduledData::Low, {'a'}), b("b", ITxScheduledData::Low, {'b'});
    real.scheduleData(&a);
    real.scheduleData(&b);
    real.notifyScheduleComplete("hold");
    EXPECT_EQ(order(), "ab");
}

TEST_F(TxSchedulerTest, WaitingItemGoesOutEvenWhenAnEmptyQueueOutweighsIt)
{
    // Ten High items taken while Low items wait raise the Low weight above High's; clear() empties the queues
    // but keeps the weights. A High item queued afterwards must still go out (a stall would hang this test).
    lockWithBlocker();
    std::vector<std::unique_ptr<FakeItem>> locking;
    for (int i = 0; i < 12; ++i) {
        locking.push_back(std::make_unique<FakeItem>("high" + std::to_string(i), ITxScheduledData::High, Bytes{'H'}));
        scheduler.scheduleData(locking.back().get());
    }
    for (int i = 0; i < 3; ++i) scheduler.scheduleData(item(ITxScheduledData::Low, 'L'));
    scheduler.notifyScheduleComplete("blocker");
    for (int i = 0; i < 9; ++i) scheduler.notifyScheduleComplete("high" + std::to_string(i));
    EXPECT_EQ(order(), "HHHHHHHHHH");
    scheduler.clear();

    FakeItem late("late", ITxScheduledData::High, {'Z'});
    scheduler.scheduleData(&late);
    EXPECT_EQ(order(), "HHHHHHHHHHZ");
}

TEST(TxSchedulerLockTime, LockTimesOutAtTwentySecondsOfClockTime)
{
    auto clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock installed(clock);
    ScheduleListener listener;
    TxScheduler scheduler(0, &listener);
    scheduler.setNextItemPause(std::chrono::microseconds(0));
    FakeItem stuck("stuck", ITxScheduledData::High, {0x01});
    FakeItem next("next", ITxScheduledData::High, {0x02}, ITxScheduledData::Low);
    scheduler.scheduleData(&stuck);
    scheduler.scheduleData(&next);

    clock->advance(std::chrono::milliseconds(TxScheduler::kLockTimeoutMs - 1));
    EXPECT_TRUE(scheduler.isLocked());
    EXPECT_TRUE(listener.timeouts.values().empty());
    EXPECT_EQ(listener.frames.values().size(), 1u);

    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(listener.timeouts.values(), std::vector<ITxScheduledData*>{&stuck});
    EXPECT_EQ(listener.frames.values(), (std::vector<Bytes>{{0x01}, {0x02}})) << "the waiting item went out";
    EXPECT_FALSE(scheduler.isLocked()) << "the second item turned Low once sent and holds no lock";

    clock->advance(std::chrono::minutes(1));
    EXPECT_EQ(listener.timeouts.values().size(), 1u) << "one report per lock";
}
