#include "SdkRig.h"
#include "chipsdk/base/BaseMessage.h"
#include "chipsdk/peq/PeqFilterDesign.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace sdkrig;

namespace {

// Holds the chip's answer to the first command with `rcpId` until the test opens the gate. The responder's hook
// runs on the host's transmit thread, which waits here meanwhile; the receive thread stays free.
class AnswerGate {
public:
    explicit AnswerGate(uint16_t rcpId) : mRcpId(rcpId) {}

    void install(chipsim::ChipResponder& responder, const std::shared_ptr<AnswerGate>& self)
    {
        responder.setBeforeAnswer([self](const chipsim::SimulatedChip::Frame& frame) { self->onFrame(frame); });
    }
    void waitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [&] { return mHeld; });
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> guard(mLock);
            mOpen = true;
        }
        mChanged.notify_all();
    }

private:
    void onFrame(const chipsim::SimulatedChip::Frame& frame)
    {
        // Recipient byte, start, type, length (2), id (2).
        if (frame.size() < 7 || static_cast<uint16_t>(frame[5] | frame[6] << 8) != mRcpId) return;
        std::unique_lock<std::mutex> lock(mLock);
        if (mHeld) return; // only the first such command
        mHeld = true;
        mChanged.notify_all();
        mChanged.wait(lock, [&] { return mOpen; });
    }

    const uint16_t mRcpId;
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mHeld = false;
    bool mOpen = false;
};

constexpr uint16_t kModuleRead = 0x2C83;
constexpr uint16_t kModuleWrite = 0x2C82;

std::shared_ptr<AnswerGate> holdFirstAnswer(chipsim::ChipResponder& responder, uint16_t rcpId)
{
    auto gate = std::make_shared<AnswerGate>(rcpId);
    gate->install(responder, gate);
    return gate;
}

EqPayload threeBands()
{
    EqPayload equaliser;
    equaliser.index = 0;
    equaliser.band_count = 3;
    equaliser.sample_rate = 48000;
    equaliser.left_gain = -2.0;
    equaliser.right_gain = -2.0;
    const double frequencies[] = {60, 1000, 8000};
    for (int i = 0; i < 3; ++i) equaliser.bands[i] = {2, i % 2 ? -3.0 : 4.5, frequencies[i], 2.0};
    return equaliser;
}

// Real time, bounded: only a receive thread stuck behind the test's lock makes this wait run out.
bool finalsArrive(ApiRecords& records, std::size_t count)
{
    for (int tries = 0; tries < 10000; ++tries) {
        if (records.finals().size() >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

// A set call that waits behind another call starts on the host's receive thread when that call's answer arrives.
// Its filters were designed when it was queued: with the filter design held by the test meanwhile, the receive
// thread still applies the equaliser (a design there would wait for the test and never finish).
TEST(ReceiveThreadCalls, AnEqualiserIsDesignedWhenItsCallIsQueued)
{
    SdkRig rig;
    auto device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
    ASSERT_TRUE(device);
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.modules[12] = {7}; });
    const std::size_t before = rig.records.finals().size();
    auto gate = holdFirstAnswer(rig.responder, kModuleRead);
    device->GetGameMicVolume();
    gate->waitUntilHeld();
    device->setEQSetting(101, threeBands(), 0);
    {
        auto design = peqdesign::lockDesign();
        gate->open();
        EXPECT_TRUE(finalsArrive(rig.records, before + 2)) << "the receive thread stopped to design the filters";
    }
    const auto finals = rig.records.waitForFinals(before + 2);
    EXPECT_EQ(finals[before].code, 6003u);
    EXPECT_EQ(finals[before + 1].code, 3004u);
    EXPECT_EQ(finals[before + 1].status, STATUS_SUCCESS);
    EXPECT_EQ(rig.chip->receivedFrames().back()[6] << 8 | rig.chip->receivedFrames().back()[5], 0x0E03);
}

// UpdateFailResult releases the running game-audio call at once; that call's own task still ends later. Its
// record must release only that call, not the game-audio call that started in its place (the next call, of another
// control, would then run alongside it).
TEST(ReceiveThreadCalls, AGameAudioCallReleasedEarlyReleasesOnlyItselfWhenItEnds)
{
    SdkRig rig;
    auto device = rig.open(SdkRig::kVendor, SdkRig::kProduct, true);
    ASSERT_TRUE(device);
    rig.responder.edit([](auto& agent, auto&, auto&, auto&) { agent.modules[12] = {7}; });
    rig.responder.silence(kModuleWrite); // the second game-audio call stays running
    const std::size_t framesBefore = rig.chip->receivedFrames().size();
    auto gate = holdFirstAnswer(rig.responder, kModuleRead);
    device->GetGameMicVolume();
    gate->waitUntilHeld();
    device->SetGameMicVolume(70);
    device->getBatteryInfo();
    const auto scheduler = device->apiScheduler();

    BaseMessage failure;
    failure.code = 6001;
    failure.status = STATUS_FAIL;
    failure.setText("effective_threshold is out of range");
    device->UpdateFailResult(failure);
    EXPECT_EQ(scheduler->currentLockerKey(), "DspControlKey") << "the set call runs in place of the released read";

    gate->open();
    rig.chip->waitForFrames(framesBefore + 2);
    rig.chip->waitUntilAnswersTaken(framesBefore + 1);
    const auto finals = rig.records.finals();
    ASSERT_GE(finals.size(), 2u);
    EXPECT_EQ(finals[finals.size() - 2].code, 6001u);
    EXPECT_EQ(finals.back().code, 6003u) << "the released read's own record still reaches the caller";
    EXPECT_EQ(scheduler->currentLockerKey(), "DspControlKey") << "the set call is still running";
    EXPECT_EQ(rig.chip->receivedFrames().size(), framesBefore + 2) << "no other call started alongside it";
}
