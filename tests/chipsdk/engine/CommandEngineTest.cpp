#include "EngineFakes.h"
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/records/registry/DeviceRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace enginefakes;

namespace {

// The fixture's control runs on a virtual clock: a response window only closes when a test moves time, so an answer
// injected before the move is always seen first, however slowly the machine runs the receive thread.
constexpr uint32_t kWindowMs = 5;
constexpr uint32_t kNeverMs = 3600 * 1000; // for tests that must see no time-out even when time moves

class CommandEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        control->setRespTimeout(kNeverMs);
        control->init();
        control->setResultObserver([this](const BaseMessage& message) { records.add(message); });
    }
    void TearDown() override
    {
        control->destroy();
        control.reset();
    }

    std::shared_ptr<TestPacket> packet(uint16_t id, const std::string& name, uint8_t type = 0x5A)
    {
        auto made = std::make_shared<TestPacket>(0, id, name, type);
        made->mTimeoutMs = kNeverMs;
        made->mFailResultCode = 4242;
        return made;
    }

    std::shared_ptr<TestTask> task(const std::string& name, std::vector<std::shared_ptr<BaseRcpPacket>> packets,
                                   bool report = true)
    {
        auto made = std::make_shared<TestTask>(0, name, std::move(packets));
        made->mIsNeedReport = report;
        return made;
    }

    std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const BaseMessage& message : records.values()) out.push_back(message.textString());
        return out;
    }

    // Waits for the first record with this status and returns it.
    BaseMessage waitForStatus(StatusCode status)
    {
        auto all = records.waitUntil([status](const std::vector<BaseMessage>& values) {
            for (const BaseMessage& message : values)
                if (message.status == status) return true;
            return false;
        });
        for (const BaseMessage& message : all)
            if (message.status == status) return message;
        return {};
    }

    // Lets the command's response windows close one by one: each of its three resends reaches the host before time
    // moves on (resends handed out together would leave as one frame), and the tick after the last one ends the
    // command. Returns the time-out record, or an empty record when none came.
    BaseMessage closeEveryWindow(uint32_t windowMs)
    {
        const std::size_t sentBefore = host->frames.values().size();
        for (std::size_t resend = 1; resend <= 3; ++resend) {
            clock->advance(std::chrono::milliseconds(windowMs));
            host->frames.waitFor(sentBefore + resend);
        }
        clock->advance(std::chrono::milliseconds(windowMs));
        for (const BaseMessage& message : records.values())
            if (message.status == STATUS_TIMEOUT) return message;
        return {};
    }

    // Made before the host and the control, which take the clock in force when they are built.
    std::shared_ptr<VirtualSdkClock> clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock installedClock{clock};
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
    FakeApiListener apiListener;
    std::unique_ptr<MarloCommonControl> control = std::make_unique<MarloCommonControl>(0, host, &apiListener);
    Recorder<BaseMessage> records;
};

} // namespace

TEST_F(CommandEngineTest, IdleControlStartsATaskOnTheCallersThread)
{
    EXPECT_EQ(control->getPriority(), 3);
    auto first = packet(0x0A0C, "ReadA");
    auto work = task("WorkTask", {first});
    control->addTask(work);

    // Sent before addTask returned.
    EXPECT_EQ(host->frames.values(), (std::vector<Bytes>{first->getRaw()}));
    EXPECT_EQ(work->generated, 1);
    ASSERT_EQ(records.values().size(), 2u);
    for (const BaseMessage& message : records.values()) {
        EXPECT_EQ(message.code, 10001u);
        EXPECT_EQ(message.status, STATUS_NOTIFY);
    }
    EXPECT_EQ(texts(), (std::vector<std::string>{"start task WorkTask(0x0000)", "start command ReadA(0x0000)"}));
    EXPECT_EQ(control->getPriority(), 0);

    host->inject(response(0x0A0C));
    const BaseMessage result = waitForStatus(STATUS_SUCCESS);
    EXPECT_EQ(result.code, 777u);
    EXPECT_EQ(result.textString(), "ReadA(0x0000);");
    EXPECT_EQ(apiListener.completed.waitFor(1)[0], "CommonControlKey");
    host->waitIdle();
    EXPECT_EQ(control->getCurrentTask(), nullptr);
    EXPECT_FALSE(host->scheduler().isLocked()) << "the finished task unlocked the scheduler";
    EXPECT_FALSE(control->isRspTimerRunning());
}

TEST_F(CommandEngineTest, WindowLimitsCommandsInFlight)
{
    auto a = packet(0x0101, "A"), b = packet(0x0102, "B"), c = packet(0x0103, "C");
    control->addTask(task("Three", {a, b, c}));
    EXPECT_EQ(host->frames.values().size(), 1u);
    EXPECT_EQ(control->windowSize(), 1u);
    host->inject(response(0x0101));
    host->waitIdle();
    EXPECT_EQ(host->frames.values().size(), 2u);
    EXPECT_EQ(control->windowSize(), 1u);
    host->inject(response(0x0102));
    host->inject(response(0x0103));
    EXPECT_EQ(waitForStatus(STATUS_SUCCESS).textString(), "A(0x0000);B(0x0000);C(0x0000);");

    records.clear();
    control->SLINDING_WINDOW_COUNT = 4;
    std::vector<std::shared_ptr<BaseRcpPacket>> five;
    for (uint16_t id = 0x0201; id <= 0x0205; ++id) five.push_back(packet(id, "P" + std::to_string(id)));
    host->frames.clear();
    control->addTask(task("Five", five));
    EXPECT_EQ(host->frames.values().size(), 4u) << "four queued for sending at once";
    host->inject(response(0x0201));
    host->waitIdle();
    EXPECT_EQ(host->frames.values().size(), 5u) << "the fifth follows the first answer";
}

TEST_F(CommandEngineTest, AnswersOutOfOrderWithinTheWindow)
{
    control->SLINDING_WINDOW_COUNT = 2;
    auto first = packet(0x0301, "First"), second = packet(0x0302, "Second");
    control->addTask(task("Pair", {first, second}));
    ASSERT_EQ(host->frames.values().size(), 2u);

    // The answer to the second arrives first: the first packet's parser refuses it, the second takes it.
    host->inject(response(0x0302));
    host->waitIdle();
    EXPECT_EQ(control->windowSize(), 1u);
    EXPECT_EQ(host->consumed.values(), std::vector<bool>{true});
    host->inject(response(0x0301));
    EXPECT_EQ(waitForStatus(STATUS_SUCCESS).textString(), "First(0x0000);Second(0x0000);");
}

TEST_F(CommandEngineTest, AnswersNoCommandWaitsForAreLeftToOthers)
{
    auto only = packet(0x0401, "Only");
    control->addTask(task("Once", {only}));
    host->inject(response(0x0401));
    waitForStatus(STATUS_SUCCESS);
    // The same answer again: nothing waits for it any more, and a type 0x5B packet is no notification.
    host->inject(response(0x0401));
    host->waitIdle();
    EXPECT_EQ(host->consumed.values(), (std::vector<bool>{true, false}));
}

TEST_F(CommandEngineTest, PacketsForAnotherControlAreLeftAlone)
{
    MarloCommonControl otherControl(0, host, &apiListener);
    otherControl.SetHandle(0, "ZzzOtherControl"); // its key sorts after ours
    otherControl.init();
    Recorder<BaseMessage> otherRecords;
    otherControl.setResultObserver([&](const BaseMessage& message) { otherRecords.add(message); });
    otherControl.setRespTimeout(3600 * 1000);

    auto mine = packet(0x0501, "Mine");
    mine->mTimeoutMs = 3600 * 1000;
    control->setRespTimeout(3600 * 1000);
    control->addTask(task("MineTask", {mine}));
    auto theirs = std::make_shared<TestPacket>(0, 0x0502, "Theirs");
    otherControl.addTask(
        std::make_shared<TestTask>(0, "TheirTask", std::vector<std::shared_ptr<BaseRcpPacket>>{theirs}));

    host->inject(response(0x0502));
    host->waitIdle();
    EXPECT_EQ(control->windowSize(), 1u) << "our command still waits";
    EXPECT_EQ(otherControl.windowSize(), 0u) << "the other control took its answer";
    EXPECT_EQ(host->consumed.values(), std::vector<bool>{true});
    otherControl.destroy();
}

TEST_F(CommandEngineTest, UnansweredCommandIsResentThenTimesOut)
{
    control->setRespTimeout(kWindowMs);
    auto silent = packet(0x0A0C, "RcpReadNV");
    silent->mTimeoutMs = kWindowMs;
    control->addTask(task("Silent", {silent}));
    const BaseMessage timeout = closeEveryWindow(kWindowMs);
    EXPECT_EQ(timeout.code, 4242u);
    EXPECT_EQ(timeout.textString(), "READ_NV->RcpReadNV(0x0000):RESPONSE_TIMEOUT timeout");

    // Sent once and resent three times, each resend announced.
    int resends = 0;
    for (const BaseMessage& message : records.values()) {
        if (message.code == 10002u) {
            ++resends;
            EXPECT_EQ(message.textString(), "doTimeoutRetry() find a timeout cmd: RcpReadNV(0x0000)");
        }
    }
    EXPECT_EQ(resends, 3);
    EXPECT_EQ(host->frames.values(), std::vector<Bytes>(4, silent->getRaw()));
    EXPECT_EQ(apiListener.cleared.waitFor(1)[0], "CommonControlKey");
    EXPECT_EQ(control->getCurrentTask(), nullptr);
    EXPECT_EQ(control->windowSize(), 0u);
    EXPECT_EQ(control->getTaskCmdCount(), 0u);

    // A new task starts a new timer and is answered normally.
    auto next = packet(0x0A0D, "Next");
    control->addTask(task("NextTask", {next}));
    EXPECT_TRUE(control->isRspTimerRunning());
    host->inject(response(0x0A0D));
    waitForStatus(STATUS_SUCCESS);
}

TEST_F(CommandEngineTest, FailedStatusIsResentAtOnceThenFails)
{
    control->setRespTimeout(3600 * 1000); // no time-outs in this test: only the failed statuses count
    auto refused = packet(0x0B01, "Refused");
    refused->mTimeoutMs = 3600 * 1000;
    refused->refusals = 4;
    control->addTask(task("Refusing", {refused}));
    for (int answer = 1; answer <= 4; ++answer) {
        host->inject(response(0x0B01));
        host->waitIdle();
        EXPECT_EQ(host->frames.values().size(), static_cast<std::size_t>(std::min(answer + 1, 4))) << answer;
    }
    const BaseMessage failure = waitForStatus(STATUS_FAIL);
    EXPECT_EQ(failure.code, 4242u);
    EXPECT_EQ(failure.textString(), "READ_NV->Refused(0x0000):ERROR_STATUS fail");
    EXPECT_EQ(apiListener.completed.waitFor(1)[0], "CommonControlKey");
    EXPECT_EQ(host->consumed.values(), std::vector<bool>(4, true));
    EXPECT_EQ(control->getCurrentTask(), nullptr);
    EXPECT_FALSE(host->scheduler().isLocked());
}

TEST_F(CommandEngineTest, StatusOnlyTheFrameCheckSeesEndsInATimeoutNamingIt)
{
    control->setRespTimeout(kWindowMs);
    auto command = packet(0x0C01, "Busy");
    command->mTimeoutMs = kWindowMs;
    control->addTask(task("BusyTask", {command}));
    host->inject(response(0x0C01, 0x03));
    host->waitIdle();
    EXPECT_EQ(host->consumed.values(), std::vector<bool>{false});
    EXPECT_EQ(texts(), (std::vector<std::string>{"start task BusyTask(0x0000)", "start command Busy(0x0000)"}))
        << "the refused status is no record of its own";
    EXPECT_EQ(closeEveryWindow(kWindowMs).textString(), "READ_NV->Busy(0x0000):ERROR_STATUS timeout");
}

TEST_F(CommandEngineTest, FinalFailureDoesNotLoseACallStartedByItsReport)
{
    // The device starts its next API call when the failure ends the current one; that call lands on this
    // control and must run, not be cleared away.
    control->setRespTimeout(3600 * 1000);
    auto refused = packet(0x0D01, "Refused");
    refused->mTimeoutMs = 3600 * 1000;
    refused->mMaxRetry = 0;
    refused->refusals = 1;
    auto follow = packet(0x0D02, "Follow");
    follow->mTimeoutMs = 3600 * 1000;
    auto followTask = task("FollowTask", {follow});
    apiListener.setOnComplete([&](const std::string&) {
        if (followTask->generated == 0) control->addTask(followTask);
    });
    control->addTask(task("Failing", {refused}));
    host->inject(response(0x0D01));
    host->waitIdle();
    EXPECT_EQ(control->getCurrentTask(), followTask);
    EXPECT_EQ(host->frames.values().back(), follow->getRaw());
    host->inject(response(0x0D02));
    EXPECT_EQ(waitForStatus(STATUS_SUCCESS).textString(), "Follow(0x0000);");
    apiListener.completed.waitFor(2); // the listener has run for both ends; it refers to locals
    apiListener.setOnComplete(nullptr);
    host->waitIdle();
    EXPECT_EQ(apiListener.completed.values().size(), 2u) << "one completing record per task";
}

TEST_F(CommandEngineTest, TasksRunInOrderAndEmptyTasksEndTheirCallAtOnce)
{
    auto a = packet(0x0E01, "A");
    auto b = packet(0x0E02, "B");
    auto first = task("First", {a});
    auto empty = task("Empty", {});
    auto second = task("Second", {b});
    control->addTask(first);
    control->addTask(empty);
    control->addTask(second);
    EXPECT_EQ(empty->generated, 0) << "only queued while the first runs";
    host->inject(response(0x0E01));
    host->waitIdle();
    // The empty task reported its start and a failure (so its API call ends), then the second started.
    std::vector<std::string> expected{
        "start task First(0x0000)", "start command A(0x0000)",      "A(0x0000);",
        "start task Empty(0x0000)", "Empty(0x0000) has no command", "start task Second(0x0000)",
        "start command B(0x0000)"};
    EXPECT_EQ(texts(), expected);
    EXPECT_EQ(records.values()[4].status, STATUS_FAIL);
    EXPECT_EQ(records.values()[4].code, 777u);
    EXPECT_EQ(empty->resultsAsked, 0);
    EXPECT_EQ(control->getCurrentTask(), second);
}

TEST_F(CommandEngineTest, SkipTypeDropsFiledTasks)
{
    auto a = packet(0x0F01, "A");
    auto first = task("First", {a});
    first->skipOnResult = SkipType::GET_NVDM_VERSION;
    auto filed = task("Filed", {packet(0x0F02, "F")});
    auto kept = task("Kept", {packet(0x0F03, "K")});
    auto otherType = task("OtherType", {packet(0x0F04, "O")});
    control->addTask(first);
    control->addSkipTask(SkipType::GET_NVDM_VERSION, filed);
    control->addSkipTask(SkipType::Erase_stages, otherType);
    control->addTask(filed);
    control->addTask(kept);
    host->inject(response(0x0F01));
    host->waitIdle();
    EXPECT_EQ(filed->generated, 0) << "skipped";
    EXPECT_EQ(control->getCurrentTask(), kept);
    EXPECT_EQ(otherType->generated, 0) << "filed under another type and never queued: untouched";
}

// The skip lists hold a task only while it may still be skipped: a task that ran, had nothing to send or was
// dropped by a clearing (as every failure and time-out clears) is let go, whichever types it was filed under; a
// filed task that was never queued stays filed.
TEST_F(CommandEngineTest, SkipListsLetGoOfTasksThatFinishedOrWereDropped)
{
    struct Filed {
        const char* what;
        std::weak_ptr<MarloBaseTask> task;
        bool keptByTheControl;
    };
    std::vector<Filed> filed;
    auto file = [&](const char* what, std::shared_ptr<TestTask> made, bool queue, bool kept) {
        control->addSkipTask(SkipType::Erase_stages, made);
        control->addSkipTask(SkipType::All_stages, made);
        if (queue) control->addTask(made);
        filed.push_back({what, made, kept});
    };

    file("answered", task("Answered", {packet(0x0F11, "A")}), true, false);
    host->inject(response(0x0F11));
    host->waitIdle();
    ASSERT_EQ(control->getCurrentTask(), nullptr);
    file("nothing to send", task("Empty", {}), true, false);
    file("dropped while running", task("Running", {packet(0x0F12, "R")}), true, false);
    file("dropped while queued", task("Queued", {packet(0x0F13, "Q")}), true, false);
    auto notQueued = task("NotQueued", {packet(0x0F14, "N")});
    file("never queued", notQueued, false, true);
    notQueued.reset();
    ASSERT_EQ(control->getCurrentTask()->mName, "Running(0x0000)");
    control->clearResource();

    for (const Filed& each : filed) EXPECT_EQ(each.task.expired(), !each.keptByTheControl) << each.what;
}

TEST_F(CommandEngineTest, CommandWithoutResponseLeavesTheWindowWhenHandedOut)
{
    auto indication = packet(0x1001, "Tell", 0x5D);
    auto work = task("TellTask", {indication});
    control->addTask(work);
    EXPECT_EQ(host->frames.values(), std::vector<Bytes>{indication->getRaw()});
    EXPECT_EQ(waitForStatus(STATUS_SUCCESS).code, 777u) << "the task finished without an answer";
    EXPECT_EQ(control->windowSize(), 0u);
    EXPECT_EQ(control->getCurrentTask(), nullptr);
}

TEST_F(CommandEngineTest, StopFlagEndsTheTaskAfterAnAnswer)
{
    auto a = packet(0x1101, "A"), b = packet(0x1102, "B");
    auto work = task("Stoppable", {a, b});
    control->addTask(work);
    work->mIsStopped = true;
    host->inject(response(0x1101));
    const BaseMessage cancel = waitForStatus(STATUS_CANCEL);
    EXPECT_EQ(cancel.textString(), "Stopped unfinished FOTA stages");
    EXPECT_EQ(cancel.code, 0xFFFFFFFFu);
    EXPECT_EQ(host->frames.values().size(), 1u) << "the remaining command is not sent";
    EXPECT_EQ(work->resultsAsked, 0);
}

TEST_F(CommandEngineTest, ClearResourceLeavesTheControlIdle)
{
    control->setRespTimeout(3600 * 1000);
    auto a = packet(0x1201, "A");
    a->mTimeoutMs = 3600 * 1000;
    control->addTask(task("Running", {a, packet(0x1202, "B")}));
    control->addTask(task("Queued", {packet(0x1203, "C")}));
    EXPECT_TRUE(host->scheduler().isLocked());
    control->clearResource();
    EXPECT_EQ(control->getCurrentTask(), nullptr);
    EXPECT_EQ(control->windowSize(), 0u);
    EXPECT_EQ(control->getTaskCmdCount(), 0u);
    EXPECT_FALSE(host->scheduler().isLocked());
    EXPECT_EQ(control->getPriority(), 3);
}

TEST_F(CommandEngineTest, DisconnectMidTaskEndsTheTaskAndReportsTheLinkLoss)
{
    auto registry = std::make_shared<FakeRegistry>();
    auto device = std::make_shared<FakeDevice>();
    registry->devices[0] = device;
    ScopedDeviceRegistry installed(registry);

    control->setRespTimeout(3600 * 1000);
    auto a = packet(0x1301, "A");
    a->mTimeoutMs = 3600 * 1000;
    control->addTask(task("Interrupted", {a}));
    host->injectDisconnect();
    host->waitIdle();
    EXPECT_FALSE(control->isRspTimerRunning());
    const auto all = records.values();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].status, STATUS_DISCONNECT);
    EXPECT_EQ(all[2].textString(), "DEVICE_NOT_CONNECTED");
    EXPECT_EQ(all[3].status, STATUS_FAIL);
    EXPECT_EQ(all[3].textString(), "Interrupted(0x0000) interrupted: DEVICE_NOT_CONNECTED");
    EXPECT_EQ(apiListener.completed.values().size(), 1u);
    EXPECT_EQ(control->getCurrentTask(), nullptr);

    // While a committed update reboots the device, the disconnection is expected: nothing is reported.
    device->commitFlag = true;
    records.clear();
    host->injectDisconnect();
    host->waitIdle();
    EXPECT_TRUE(records.values().empty());
}

TEST_F(CommandEngineTest, HostErrorsBecomeNotifications)
{
    host->injectError(-3);
    host->waitIdle();
    const auto all = records.values();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].code, 10016u);
    EXPECT_EQ(all[0].status, STATUS_NOTIFY);
    EXPECT_EQ(all[0].agentValue, -3.0);
    EXPECT_EQ(all[0].textString(), "-3");
    EXPECT_TRUE(apiListener.completed.values().empty());
}

TEST_F(CommandEngineTest, RetriedEntryIsHandedOutBeforeAnUnsentOne)
{
    host->autoSchedule = false; // the test pulls frames itself
    control->setRespTimeout(3600 * 1000);
    control->SLINDING_WINDOW_COUNT = 2;
    auto a = packet(0x1401, "A"), b = packet(0x1402, "B");
    a->refusals = 1;
    control->addTask(task("Pull", {a, b}));
    EXPECT_EQ(control->getData(), a->getRaw());
    ASSERT_TRUE(control->doFailRetry(a));
    EXPECT_EQ(control->getData(), a->getRaw()) << "the retry goes first";
    EXPECT_EQ(control->getData(), b->getRaw());
    EXPECT_TRUE(control->getData().empty());
}

TEST_F(CommandEngineTest, ResultDeliveryByStatus)
{
    static Recorder<std::string> plainCallback;
    plainCallback.clear();
    control->registerUpdateResultCallback([](unsigned int status, unsigned int code, const char* text) {
        plainCallback.add(std::to_string(status) + "/" + std::to_string(code) + "/" + text);
    });
    control->updateResult(BaseMessage(1, STATUS_NOTIFY, "n"));
    EXPECT_EQ(plainCallback.values(), std::vector<std::string>{"9/1/n"});
    EXPECT_TRUE(apiListener.completed.values().empty());
    control->updateResult(BaseMessage(2, STATUS_SUCCESS, "s"));
    EXPECT_EQ(apiListener.completed.values(), std::vector<std::string>{"CommonControlKey"});
    control->updateResult(BaseMessage(3, STATUS_TIMEOUT, "t"));
    EXPECT_EQ(apiListener.cleared.values(), std::vector<std::string>{"CommonControlKey"});

    // Without callbacks the API schedule listener is still told.
    control->registerUpdateResultCallback(nullptr);
    control->setResultObserver(nullptr);
    control->updateResult(BaseMessage(4, STATUS_CANCEL, "c"));
    EXPECT_EQ(apiListener.completed.values().size(), 2u);
    EXPECT_EQ(plainCallback.values().size(), 3u);
}

TEST_F(CommandEngineTest, EngineOperationsWithoutTheirTasksEndTheCall)
{
    ApiObject deviceType(static_cast<MarloApi>(1));
    EXPECT_TRUE(control->execApi(deviceType));
    BaseMessage refused = waitForStatus(STATUS_FAIL);
    EXPECT_EQ(refused.code, 9002u);
    EXPECT_FALSE(control->execApi(ApiObject(static_cast<MarloApi>(4))));

    records.clear();
    EXPECT_TRUE(control->execApi(ApiObject(static_cast<MarloApi>(69)))); // custom NV read without its record
    EXPECT_EQ(waitForStatus(STATUS_FAIL).code, 20005u);
    EXPECT_EQ(apiListener.completed.values().size(), 2u);
}

// A remote device that comes back under another handle renames its controls while their timers and the receive
// thread go on reading the handle and writing log lines with the tag: every read sees one whole name or the other.
TEST(ControlHandleTest, AHandleChangeIsSeenWholeByThreadsThatReadIt)
{
    const std::vector<int> handles{0x0105, 0x0107};
    const std::vector<std::string> tags{"MarloRemoteControl(0x0105)", "MarloRemoteControl(0x0107)"};
    MarloCommonControl control(handles[0], nullptr, nullptr);
    control.SetHandle(handles[0], "MarloRemoteControl");
    constexpr int kRounds = 500;
    std::thread renamer([&] {
        for (int round = 1; round <= kRounds; ++round) control.SetHandle(handles[round % 2], "MarloRemoteControl");
    });
    for (int round = 0; round < kRounds; ++round) {
        const int handle = control.handle();
        const std::string tag = control.tag();
        control.addTask(nullptr); // logged with the handle and the tag, without the control's lock
        EXPECT_NE(std::find(handles.begin(), handles.end(), handle), handles.end()) << handle;
        EXPECT_NE(std::find(tags.begin(), tags.end(), tag), tags.end()) << tag;
    }
    renamer.join();
    EXPECT_EQ(control.handle(), handles[kRounds % 2]);
    EXPECT_EQ(control.tag(), tags[kRounds % 2]);
}

// A control renamed after it registered with the host (its device came back under another handle) leaves the host
// with nothing of its own when it goes, whether destroyed in order or only released: the host would otherwise hand
// the next frame to a control that is gone.
TEST(ControlHandleTest, ARenamedControlTakesItsListenersOffTheHostWhenItGoes)
{
    for (const bool destroyFirst : {true, false}) {
        SCOPED_TRACE(destroyFirst ? "destroyed" : "released");
        auto host = std::make_shared<FakeHost>();
        auto control = std::make_unique<MarloCommonControl>(0x0105, host, nullptr);
        control->SetHandle(0x0105, "MarloRemoteControl");
        control->init();
        control->SetHandle(0x0107, "MarloRemoteControl");
        if (destroyFirst) control->destroy();
        control.reset();
        for (const char* key : {"MarloRemoteControl(0x0105)", "MarloRemoteControl(0x0107)"}) {
            EXPECT_FALSE(host->removeHostDataListener(key)) << key;
            EXPECT_FALSE(host->removeHostStateListener(key)) << key;
        }
    }
}
