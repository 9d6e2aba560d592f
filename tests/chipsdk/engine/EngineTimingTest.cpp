#include "EngineFakes.h"
#include "chipsdk/base/VirtualSdkClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace enginefakes;
using namespace std::chrono_literals;

// The engine's response window, resends and final time-out at the device's own values, on a virtual clock.
namespace {

class EngineTimingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control->init();
        control->setResultObserver([this](const BaseMessage& message) { records.add(message); });
    }
    void TearDown() override
    {
        control->destroy();
        control.reset();
    }

    // Number of the control's records with `code` and `status`.
    std::size_t count(uint32_t code, StatusCode status)
    {
        std::size_t found = 0;
        for (const BaseMessage& message : records.values())
            if (message.code == code && message.status == status) ++found;
        return found;
    }

    std::shared_ptr<TestPacket> unanswered(uint32_t timeoutMs)
    {
        auto made = std::make_shared<TestPacket>(0, 0x0A0C, "RcpReadNV");
        made->mTimeoutMs = timeoutMs;
        made->mFailResultCode = 4242;
        return made;
    }

    // Made before the host and the control, which take the clock in force when they are built.
    std::shared_ptr<VirtualSdkClock> clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock installed{clock};
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    FakeApiListener apiListener;
    std::unique_ptr<MarloCommonControl> control = std::make_unique<MarloCommonControl>(0, host, &apiListener);
    Recorder<BaseMessage> records;
};

struct WindowCase {
    const char* name;
    unsigned int tickMs; // the control's response timer period
    uint32_t packetMs;   // the packet's answer time-out
    long long resendsAt[3];
    long long failsAt;
};

} // namespace

TEST_F(EngineTimingTest, UnansweredCommandIsResentOnTheTimerTicksThenTimesOut)
{
    const WindowCase cases[] = {
        // Defaults of the settings commands: 2 s windows, three resends, the failure on the fourth tick.
        {"settings command", 2000, 2000, {2000, 4000, 6000}, 8000},
        // A firmware-update command (9 s) under 4 s ticks: first resend on the first tick past 9 s.
        {"firmware-update command", 4000, 9000, {12000, 16000, 20000}, 24000},
    };
    for (const WindowCase& each : cases) {
        SCOPED_TRACE(each.name);
        control->setRespTimeout(each.tickMs);
        records.clear();
        host->frames.clear();
        const long long start = std::chrono::duration_cast<std::chrono::milliseconds>(clock->elapsed()).count();
        auto silent = unanswered(each.packetMs);
        auto task = std::make_shared<TestTask>(0, "Silent", std::vector<std::shared_ptr<BaseRcpPacket>>{silent});
        task->mIsNeedReport = true;
        control->addTask(task);
        ASSERT_EQ(host->frames.values().size(), 1u);

        long long now = start;
        auto advanceTo = [&](long long at) {
            clock->advance(std::chrono::milliseconds(start + at - now));
            now = start + at;
        };
        for (std::size_t resend = 0; resend < 3; ++resend) {
            advanceTo(each.resendsAt[resend] - 1);
            EXPECT_EQ(host->frames.values().size(), resend + 1) << "not yet at " << each.resendsAt[resend] - 1;
            advanceTo(each.resendsAt[resend]);
            EXPECT_EQ(host->frames.values().size(), resend + 2) << "resent at " << each.resendsAt[resend];
            EXPECT_EQ(count(MarloCommonControl::kCodeResent, STATUS_NOTIFY), resend + 1);
        }
        advanceTo(each.failsAt - 1);
        EXPECT_EQ(count(4242, STATUS_TIMEOUT), 0u);
        advanceTo(each.failsAt);
        EXPECT_EQ(count(4242, STATUS_TIMEOUT), 1u);
        EXPECT_EQ(task->resultsAsked, 0);
        EXPECT_EQ(control->getCurrentTask(), nullptr);
        EXPECT_FALSE(host->scheduler().isLocked());

        clock->advance(1min);
        EXPECT_EQ(host->frames.values().size(), 4u) << "nothing more after the failure";
    }
}

TEST_F(EngineTimingTest, AnswerJustInsideTheWindowIsNotResent)
{
    auto packet = unanswered(2000);
    auto task = std::make_shared<TestTask>(0, "Answered", std::vector<std::shared_ptr<BaseRcpPacket>>{packet});
    task->mIsNeedReport = true;
    control->addTask(task);
    clock->advance(1999ms);
    host->inject(response(0x0A0C));
    host->waitIdle();
    EXPECT_EQ(count(777, STATUS_SUCCESS), 1u);
    EXPECT_FALSE(control->isRspTimerRunning());
    clock->advance(1min);
    EXPECT_EQ(host->frames.values().size(), 1u);
    EXPECT_EQ(count(MarloCommonControl::kCodeResent, STATUS_NOTIFY), 0u);
}
