#include "SdkRig.h"
#include "chipsdk/task/SettingsTaskFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace chipsdk;
using sdkrig::schedulerReleased;
using sdkrig::SdkRig;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kDeviceTypeCode = 9002;
constexpr uint32_t kMixRatioCode = 6002;
constexpr uint32_t kMicVolumeCode = 6003;

// Frames as the chip receives them: recipient byte, start byte, type, length (2 bytes), id (2 bytes), payload.
uint16_t rcpId(const Bytes& frame)
{
    return static_cast<uint16_t>(frame.at(5) | frame.at(6) << 8);
}

// The values the game-audio writes of one module (11 mix ratio, 12 microphone volume) carried, in the order the
// chip received them.
std::vector<uint8_t> gameAudioWrites(const std::vector<Bytes>& frames, uint8_t module)
{
    std::vector<uint8_t> values;
    for (const Bytes& frame : frames)
        if (frame.size() >= 10 && rcpId(frame) == 0x2C82 && frame[7] == module) values.push_back(frame[9]);
    return values;
}

// A device over a simulated chip with the settings tasks installed; the chip answers once `answering`.
class SettingsCallOrderTest : public ::testing::Test {
protected:
    void open(bool answering)
    {
        EngineTaskFactory::install(std::make_shared<SettingsTaskFactory>());
        device = rig.open(SdkRig::kVendor, SdkRig::kProduct, answering);
        ASSERT_TRUE(device && device->isInitialized());
        device->setConnectedDeviceType(0); // the chip itself answers
        rig.responder.edit([](auto& agent, auto&, auto&, auto&) {
            agent.modules[11] = {40};
            agent.modules[12] = {7};
            agent.nv[0xF2B0] = Bytes(11, 0); // the device-type item: a single device
        });
        scheduler = device->apiScheduler();
    }

    std::size_t resendsSoFar()
    {
        std::size_t count = 0;
        for (const BaseMessage& record : rig.records.all())
            if (record.code == MarloCommonControl::kCodeResent) ++count;
        return count;
    }

    // Moves time window by window until a call ends; each resent frame reaches the chip before time moves on.
    void advanceUntilACallEnds()
    {
        const std::size_t framesBefore = rig.chip->receivedFrames().size();
        const std::size_t resentBefore = resendsSoFar();
        for (int window = 0; window < 10 && rig.records.finals().empty(); ++window) {
            rig.clock->advance(std::chrono::milliseconds(2000));
            if (rig.records.finals().empty()) rig.chip->waitForFrames(framesBefore + resendsSoFar() - resentBefore);
        }
    }

    SdkRig rig;
    std::shared_ptr<MarloLocalDevice> device;
    std::shared_ptr<ApiScheduler> scheduler;
};

// Calls queued back to back run one at a time: each command reaches the chip only once the call before it has
// delivered its record, and the records arrive in call order.
TEST_F(SettingsCallOrderTest, BackToBackCallsRunInTurnAndReportInCallOrder)
{
    std::vector<std::size_t> recordsBeforeFrame;
    rig.responder.setBeforeAnswer(
        [&](const auto&) { recordsBeforeFrame.push_back(rig.records.finals().size()); }); // transmit thread only
    open(true);
    device->GetGameChatMixRatio();
    device->getDeviceType();
    device->GetGameMicVolume();
    const auto finals = rig.records.waitForFinals(3);
    ASSERT_EQ(finals.size(), 3u);
    EXPECT_EQ(finals[0].code, kMixRatioCode);
    EXPECT_EQ(finals[1].code, kDeviceTypeCode);
    EXPECT_EQ(finals[2].code, kMicVolumeCode);
    for (const auto& record : finals) EXPECT_EQ(record.status, STATUS_SUCCESS);
    EXPECT_TRUE(schedulerReleased(scheduler));
    EXPECT_EQ(recordsBeforeFrame, (std::vector<std::size_t>{0, 1, 2}));
}

// A call that ends in a time-out takes every waiting call with it: they never reach the chip or report; the next
// call queued afterwards runs.
TEST_F(SettingsCallOrderTest, TimeOutRecordDropsEveryWaitingCall)
{
    open(false);
    device->getDeviceType();
    device->SetGameMicVolume(5);
    device->GetGameChatMixRatio();
    rig.chip->waitForFrames(1);
    advanceUntilACallEnds();
    const auto finals = rig.records.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].status, STATUS_TIMEOUT);
    EXPECT_FALSE(scheduler->isBusy());

    rig.clock->advance(std::chrono::minutes(1));
    const auto frames = rig.chip->receivedFrames();
    for (const Bytes& frame : frames) EXPECT_EQ(frame, frames.front()) << "only the device-type command and resends";
    EXPECT_EQ(rig.records.finals().size(), 1u);

    device->SetGameMicVolume(9);
    rig.chip->waitForFrames(frames.size() + 1);
    EXPECT_EQ(gameAudioWrites(rig.chip->receivedFrames(), 12), std::vector<uint8_t>{9});
}

// A record handed in by the caller reaches the callback at once. It ends a running game-audio call (the next call
// starts), and leaves any other running call alone.
TEST_F(SettingsCallOrderTest, UpdateFailResultReleasesOnlyARunningGameAudioCall)
{
    open(false);
    const BaseMessage refused(kMicVolumeCode, STATUS_FAIL, "no volume");

    device->GetGameMicVolume();
    device->getDeviceType();
    rig.chip->waitForFrames(1);
    ASSERT_EQ(scheduler->currentLockerKey(), "DspControlKey");
    device->UpdateFailResult(refused);
    auto finals = rig.records.finals();
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_EQ(finals[0].code, kMicVolumeCode);
    EXPECT_EQ(finals[0].status, STATUS_FAIL);
    EXPECT_EQ(finals[0].textString(), "no volume");
    // The device-type call runs now (its command waits until the link lets go of the unanswered one).
    EXPECT_EQ(scheduler->currentLockerKey(), "CommonControlKey");

    device->GetGameChatMixRatio(); // waits behind the device-type call
    device->UpdateFailResult(refused);
    finals = rig.records.finals();
    ASSERT_EQ(finals.size(), 2u);
    EXPECT_EQ(finals[1].textString(), "no volume");
    EXPECT_EQ(scheduler->currentLockerKey(), "CommonControlKey");
}

// A remote device queues on its local device's scheduler under its own handle, which brings the call back to the
// remote device's control; a record handed in to the remote device releases that call.
TEST_F(SettingsCallOrderTest, RemoteDeviceCallsRunOnTheRemoteDevice)
{
    open(false);
    LEAStatusResult status;
    status.address = {9, 9, 9, 9, 9, 9, 9};
    status.remote_handle_id = 2;
    status.connection_status = 1;
    device->UpdateRemoteDeviceStatus(status);
    auto remote = device->GetRemoteDevice(static_cast<uint16_t>(device->getHandle() | 2));
    ASSERT_NE(remote, nullptr);

    remote->GetGameMicVolume();
    EXPECT_EQ(scheduler->currentLockerKey(), "DspControlKey");
    auto dsp = remote->existingControl(DeviceControl::Dsp);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(dsp->handle(), remote->getHandle());
    EXPECT_EQ(device->existingControl(DeviceControl::Dsp), nullptr);

    remote->UpdateFailResult(BaseMessage(kMicVolumeCode, STATUS_FAIL, "no volume"));
    EXPECT_FALSE(scheduler->isBusy());
    ASSERT_EQ(rig.records.finals().size(), 1u);
    EXPECT_EQ(rig.records.finals()[0].textString(), "no volume");
}

// Two callers queue game-audio writes while the answers arrive on the host's receive thread and a third thread
// changes the values the packets read: every call reports once and each caller's values reach the chip in its
// order.
TEST_F(SettingsCallOrderTest, CallersOnTwoThreadsWhileResultsArriveOnTheReceiveThread)
{
    open(true);
    constexpr unsigned kCalls = 12;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        while (!done.load()) {
            device->SetConnectionMode(0);
            device->CustomRcpReceiverStop();
            (void)device->GetDevLinkType();
            std::this_thread::yield();
        }
    });
    std::thread mixer([&] {
        for (unsigned value = 0; value < kCalls; ++value) device->SetGameChatMixRatio(value);
    });
    std::thread microphone([&] {
        for (unsigned value = 0; value < kCalls; ++value) device->SetGameMicVolume(100 + value);
    });
    mixer.join();
    microphone.join();
    const auto finals = rig.records.waitForFinals(2 * kCalls);
    done.store(true);
    changer.join();
    EXPECT_EQ(finals.size(), 2 * kCalls);
    for (const auto& record : finals) EXPECT_EQ(record.status, STATUS_SUCCESS);
    std::vector<uint8_t> mixes;
    std::vector<uint8_t> volumes;
    for (unsigned value = 0; value < kCalls; ++value) {
        mixes.push_back(static_cast<uint8_t>(value));
        volumes.push_back(static_cast<uint8_t>(100 + value));
    }
    const auto frames = rig.chip->receivedFrames();
    EXPECT_EQ(gameAudioWrites(frames, 11), mixes);
    EXPECT_EQ(gameAudioWrites(frames, 12), volumes);
    EXPECT_TRUE(schedulerReleased(scheduler));
}

// Records handed in on a caller's thread meet game-audio calls being started and finished on other threads: no
// thread waits for another for good, every record is delivered and the scheduler ends idle.
TEST_F(SettingsCallOrderTest, UpdateFailResultOnACallersThreadWhileCallsStartElsewhere)
{
    open(true);
    constexpr int kCalls = 20;
    constexpr int kHandedIn = 20;
    std::thread caller([&] {
        for (int index = 0; index < kCalls; ++index) device->GetGameMicVolume();
    });
    std::thread failer([&] {
        for (int index = 0; index < kHandedIn; ++index)
            device->UpdateFailResult(BaseMessage(kMicVolumeCode, STATUS_FAIL, "handed in"));
    });
    caller.join();
    failer.join();
    const auto finals = rig.records.waitForFinals(kCalls + kHandedIn);
    int handedIn = 0;
    for (const auto& record : finals) handedIn += record.textString() == "handed in" ? 1 : 0;
    EXPECT_EQ(handedIn, kHandedIn);
    EXPECT_EQ(static_cast<int>(finals.size()), kCalls + kHandedIn);
    EXPECT_TRUE(schedulerReleased(scheduler));
}

// The custom-command state begins with a custom command and ends on request.
TEST_F(SettingsCallOrderTest, CustomCommandStateEndsOnRequest)
{
    open(true);
    CmdSettings command;
    const uint8_t bytes[] = {0x05, 0x5A, 0x02, 0x00, 0x01, 0x0C};
    std::memcpy(command.data, bytes, sizeof bytes);
    command.length = sizeof bytes;
    command.resp_type = 0x5B;
    device->CustomRcp(command);
    rig.chip->waitForFrames(1);
    auto common = device->existingControl(DeviceControl::Common);
    ASSERT_NE(common, nullptr);
    EXPECT_TRUE(common->customCommandFlag());
    device->CustomRcpReceiverStop();
    EXPECT_FALSE(common->customCommandFlag());
}

} // namespace
