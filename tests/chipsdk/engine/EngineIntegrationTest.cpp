#include "EngineFakes.h"
#include "chipsdk/base/VirtualSdkClock.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/GeneralHost.h"
#include "support/sim/chip/SimulatedChip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace enginefakes;
using chipsim::SimulatedChip;

// The engine over the real host, the fake HID backend and the simulated chip, which answers every command with
// a response of status 0 unless told to stay silent for an id. The engine's windows run on a virtual clock (the link
// keeps its real pacing): an answer is never raced by a window that a slow machine let close first.
TEST(EngineIntegration, TasksRunOverTheHidLink)
{
    // Installed before the host and the control are made: they keep the clock in force at their making.
    auto clock = std::make_shared<VirtualSdkClock>();
    ScopedSdkClock installedClock(clock);
    auto backend = std::make_shared<FakeHidBackend>();
    auto chip = std::make_shared<SimulatedChip>();
    std::atomic<int> silentId{-1};
    chip->setFrameHandler([&](SimulatedChip& self, const SimulatedChip::Frame& frame) {
        if (frame.size() < 7 || frame[2] != 0x5A) return;
        const uint16_t id = static_cast<uint16_t>(frame[5] | (frame[6] << 8));
        if (id == silentId.load()) return;
        self.queueResponse(response(id, 0x00, 0x5B, {}, frame[0]));
    });
    HidDeviceInfo info;
    info.vendorId = 0x0E8D;
    info.productId = 0x0608;
    info.usagePage = 0xFF00;
    info.path = "/dev/hidraw0";
    backend->plug(info, chip);

    auto host = std::make_shared<GeneralHost>(0, std::make_shared<LinkParam>(LinkTypeEnum::HID, 59, 0x0E8D, 0x0608, ""),
                                              backend);
    HostTimings timings;
    timings.rxCycle = std::chrono::microseconds(200);
    timings.reportPause = std::chrono::microseconds(0);
    host->setTimings(timings);
    host->scheduler().setNextItemPause(std::chrono::microseconds(0));
    ASSERT_TRUE(host->openBus());
    ASSERT_TRUE(host->start());

    FakeApiListener apiListener;
    MarloCommonControl control(0, host, &apiListener);
    control.setRespTimeout(5);
    control.init();
    Recorder<BaseMessage> records;
    control.setResultObserver([&](const BaseMessage& message) { records.add(message); });

    std::vector<std::shared_ptr<BaseRcpPacket>> packets;
    for (uint16_t id : {0x0A0C, 0x0A0D, 0x1C04}) {
        auto made = std::make_shared<TestPacket>(0, id, "Cmd" + std::to_string(id));
        made->mTimeoutMs = 1000; // time stands still until the silent command below: never reached
        packets.push_back(made);
    }
    auto work = std::make_shared<TestTask>(0, "LinkTask", packets, 31);
    work->mIsNeedReport = true;
    control.addTask(work);
    auto isFinal = [](const std::vector<BaseMessage>& values) {
        for (const BaseMessage& message : values)
            if (message.status == STATUS_SUCCESS || message.status == STATUS_TIMEOUT) return true;
        return false;
    };
    auto all = records.waitUntil(isFinal);
    EXPECT_EQ(all.back().status, STATUS_SUCCESS);
    EXPECT_EQ(all.back().code, 31u);
    EXPECT_EQ(all.back().textString(), "Cmd2572(0x0000);Cmd2573(0x0000);Cmd7172(0x0000);");
    EXPECT_EQ(chip->receivedFrames().size(), 3u);

    // A command the chip never answers: resent window by window (each resend on the wire before time moves on),
    // then timed out.
    silentId = 0x2222;
    auto silent = std::make_shared<TestPacket>(0, 0x2222, "Silent");
    silent->mTimeoutMs = 5;
    auto silentTask = std::make_shared<TestTask>(0, "SilentTask", std::vector<std::shared_ptr<BaseRcpPacket>>{silent});
    records.clear();
    control.addTask(silentTask);
    chip->waitForFrames(3 + 1);
    for (std::size_t resend = 1; resend <= 3; ++resend) {
        clock->advance(std::chrono::milliseconds(5));
        chip->waitForFrames(3 + 1 + resend);
    }
    clock->advance(std::chrono::milliseconds(5));
    all = records.waitUntil(isFinal);
    EXPECT_EQ(all.back().status, STATUS_TIMEOUT);
    EXPECT_EQ(chip->receivedFrames().size(), 3u + 4u) << "sent once and resent three times";
    EXPECT_EQ(apiListener.cleared.waitFor(1).size(), 1u);

    control.destroy();
    host->closeBus();
}
