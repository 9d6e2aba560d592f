#include "HostFakes.h"
#include "chipsdk/link/FakeHidBackend.h"
#include "chipsdk/link/GeneralHost.h"
#include "support/sim/chip/SimulatedChip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>

using namespace chipsdk;
using namespace hostfakes;
using chipsim::SimulatedChip;

namespace {

constexpr uint16_t kVendor = 0x0E8D;
constexpr uint16_t kProduct = 0x0608;
const std::string kControlKey = "MarloCommonControl(0x0000)";

HidDeviceInfo chipInterface(const std::string& path)
{
    HidDeviceInfo info;
    info.vendorId = kVendor;
    info.productId = kProduct;
    info.usagePage = 0xFF00;
    info.serialNumber = L"SN1";
    info.path = path;
    return info;
}

// Answers every frame with the same frame as a response (type 0x5B).
void echo(SimulatedChip& chip, const SimulatedChip::Frame& frame)
{
    SimulatedChip::Frame response = frame;
    if (response.size() > 2) response[2] = 0x5B;
    chip.queueResponse(response);
}

// Sits between the backend and the chip: logs reads and writes in order, and can unplug the device after a
// number of writes (a device pulled out in the middle of a frame).
class RecordingPeer : public FakeHidPeer {
public:
    RecordingPeer(std::shared_ptr<SimulatedChip> chip, FakeHidBackend& backend, std::string path)
        : chip(std::move(chip)), backend(backend), path(std::move(path))
    {
    }
    int onOutputReport(const uint8_t* data, std::size_t length) override
    {
        log("W");
        const int result = chip->onOutputReport(data, length);
        if (--writesBeforeUnplug == 0) backend.unplug(path);
        return result;
    }
    int onGetInputReport(uint8_t* buffer, std::size_t length) override
    {
        log("R");
        return chip->onGetInputReport(buffer, length);
    }
    std::string events()
    {
        std::lock_guard<std::mutex> guard(lock);
        return eventLog;
    }

    std::shared_ptr<SimulatedChip> chip;
    FakeHidBackend& backend;
    std::string path;
    std::atomic<int> writesBeforeUnplug{-1};

private:
    void log(const char* event)
    {
        std::lock_guard<std::mutex> guard(lock);
        eventLog += event;
    }
    std::mutex lock;
    std::string eventLog;
};

Bytes frameOf(std::size_t bytesAfterRecipient, uint8_t fill)
{
    // A request frame: recipient 0x00, then [05][5A][length][id 0x1C04][payload].
    Bytes payload(bytesAfterRecipient - 6, fill);
    Bytes frame{0x00};
    const Bytes rcp = SimulatedChip::rcpFrame(0x5A, 0x1C04, payload);
    frame.insert(frame.end(), rcp.begin(), rcp.end());
    return frame;
}

Bytes echoOf(Bytes frame)
{
    frame[2] = 0x5B;
    return frame;
}

class GeneralHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chip->setFrameHandler(echo);
        backend->plug(chipInterface("/dev/hidraw2"), peer);
        host.setTimings(fastTimings());
        host.addHostDataListener(kControlKey, &data);
        host.addHostStateListener(kControlKey, &state);
    }
    void TearDown() override
    {
        host.closeBus();
        host.removeHostDataListener(kControlKey);
        host.removeHostStateListener(kControlKey);
    }

    static HostTimings fastTimings()
    {
        HostTimings timings;
        timings.rxCycle = std::chrono::microseconds(200);
        timings.reportPause = std::chrono::microseconds(0);
        timings.closedRetry = std::chrono::microseconds(500);
        return timings;
    }

    void openAndStart()
    {
        ASSERT_TRUE(host.openBus());
        ASSERT_TRUE(host.start());
    }

    std::shared_ptr<FakeHidBackend> backend = std::make_shared<FakeHidBackend>();
    std::shared_ptr<SimulatedChip> chip = std::make_shared<SimulatedChip>();
    std::shared_ptr<RecordingPeer> peer = std::make_shared<RecordingPeer>(chip, *backend, "/dev/hidraw2");
    std::shared_ptr<LinkParam> param = std::make_shared<LinkParam>(LinkTypeEnum::HID, 59, kVendor, kProduct, "");
    DataListener data{"control"};
    StateListener state{0};
    GeneralHost host{0, param, backend};
};

} // namespace

TEST_F(GeneralHostTest, OpeningRules)
{
    GeneralHost notHid(0, std::make_shared<LinkParam>(LinkTypeEnum::SPP, 59, kVendor, kProduct, ""), backend);
    EXPECT_FALSE(notHid.openBus());
    EXPECT_FALSE(notHid.isOpened());
    EXPECT_FALSE(notHid.start());

    EXPECT_TRUE(host.openBus());
    EXPECT_TRUE(host.isOpened());
    EXPECT_EQ(state.events.values(), (std::vector<std::string>{"initialized", "connected"}));
    EXPECT_EQ(param->getSerialNumber(), "SN1");
    EXPECT_TRUE(host.openBus());
    EXPECT_EQ(backend->openedPaths().size(), 1u) << "an open host creates nothing new";
}

TEST_F(GeneralHostTest, FailedOpeningClosesTheBusAgain)
{
    backend->unplug("/dev/hidraw2");
    EXPECT_FALSE(host.openBus());
    EXPECT_FALSE(host.isOpened());
    EXPECT_EQ(state.events.values(), (std::vector<std::string>{"initialized", "disconnected"}));
}

TEST_F(GeneralHostTest, ClosingANeverOpenedBusStillTellsDisconnected)
{
    EXPECT_TRUE(host.closeBus());
    EXPECT_EQ(state.events.values(), (std::vector<std::string>{"disconnected"}));
}

TEST_F(GeneralHostTest, FramesGoOutAsReportsAndResponsesReachTheListener)
{
    openAndStart();
    const Bytes frame = frameOf(120, 0x42);
    host.send(frame);
    chip->waitForFrames(1);
    EXPECT_EQ(chip->receivedFrames()[0], frame);
    const auto reports = chip->outputReports();
    ASSERT_EQ(reports.size(), 3u);
    for (const Bytes& report : reports) EXPECT_EQ(report.size(), 62u);
    EXPECT_EQ(reports[2][1], 2) << "the last report carries the rest";

    // The 121-byte echo comes back in two input reports, reassembled.
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(frame));

    // No read fell between the three reports of the frame.
    const std::string events = peer->events();
    EXPECT_NE(events.find("WWW"), std::string::npos) << events;
}

TEST_F(GeneralHostTest, WriteFailureIsToldOnceAndTheFrameGoesOn)
{
    openAndStart();
    chip->failWrites(-1, 1);
    const Bytes frame = frameOf(120, 0x10);
    host.send(frame);
    state.events.waitFor(3);
    // The failed report is dropped; the two others are still written.
    const auto until = [&] { return chip->outputReports().size() >= 2; };
    while (!until()) std::this_thread::yield();
    EXPECT_EQ(state.events.values()[2], "error -1");

    chip->failWrites(-1, 1);
    host.send(frameOf(10, 0x11)); // its only report fails like the one before: silently dropped
    const Bytes next = frameOf(10, 0x12);
    host.send(next);
    chip->waitForFrames(1);
    EXPECT_EQ(chip->receivedFrames().back(), next);
    EXPECT_EQ(state.events.values().size(), 3u) << "the repeated failure was not told again";
}

TEST_F(GeneralHostTest, ReadFailureIsToldAndReadingGoesOn)
{
    openAndStart();
    chip->failReads(-1, 1);
    EXPECT_EQ(state.events.waitFor(3)[2], "error -1");
    const Bytes frame = frameOf(10, 0x12);
    host.send(frame);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(frame));
}

TEST_F(GeneralHostTest, DeviceVanishingMidFrameLeavesNoStaleReportsForTheNextDevice)
{
    openAndStart();
    peer->writesBeforeUnplug = 1;
    host.send(frameOf(120, 0x20));
    EXPECT_EQ(state.events.waitFor(3)[2], "disconnected");
    EXPECT_FALSE(host.isOpened());

    // The device comes back on another node; the host reopens it while its threads run.
    auto returned = std::make_shared<SimulatedChip>();
    returned->setFrameHandler(echo);
    backend->plug(chipInterface("/dev/hidraw3"), returned);
    ASSERT_TRUE(host.reopen());

    const Bytes next = frameOf(10, 0x21);
    host.send(next);
    returned->waitForFrames(1);
    const auto reports = returned->outputReports();
    ASSERT_EQ(reports.size(), 1u) << "only the new frame's report reached the device";
    EXPECT_EQ(returned->receivedFrames()[0], next);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(next));
}

TEST_F(GeneralHostTest, FrameQueuedWhileClosedGoesOutAfterReopen)
{
    openAndStart();
    backend->unplug("/dev/hidraw2");
    EXPECT_EQ(state.events.waitFor(3)[2], "disconnected"); // the receive thread met the vanished device

    const Bytes frame = frameOf(10, 0x30);
    host.send(frame);
    auto returned = std::make_shared<SimulatedChip>();
    backend->plug(chipInterface("/dev/hidraw4"), returned);
    ASSERT_TRUE(host.reopen());
    returned->waitForFrames(1);
    EXPECT_EQ(returned->receivedFrames()[0], frame);
}

TEST_F(GeneralHostTest, StopThenStartRunsFreshThreads)
{
    openAndStart();
    host.Stop();
    ASSERT_TRUE(host.start());
    const Bytes frame = frameOf(10, 0x40);
    host.send(frame);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(frame));
}

TEST_F(GeneralHostTest, ThrowingListenerDoesNotStopTheReceiveThread)
{
    std::atomic<int> calls{0};
    data.onPacket = [&](const Bytes&) {
        if (calls++ == 0) throw std::runtime_error("first packet refused");
    };
    openAndStart();
    host.send(frameOf(10, 0x50));
    const Bytes second = frameOf(10, 0x51);
    host.send(second);
    const auto packets = data.packets.waitFor(1);
    EXPECT_EQ(packets[0], echoOf(second));
}

TEST_F(GeneralHostTest, EchoAtTheDeviceTimings)
{
    host.setTimings(HostTimings::deviceDefaults());
    openAndStart();
    const Bytes frame = frameOf(120, 0x60);
    host.send(frame);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(frame));
}

TEST_F(GeneralHostTest, SchedulerSendsThroughTheHost)
{
    openAndStart();
    FakeItem item("control", ITxScheduledData::High, frameOf(10, 0x70));
    host.sendToScheduler(&item);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(item.frame));
    EXPECT_TRUE(host.scheduler().isLocked());
    host.unlockScheduler("control");
    EXPECT_FALSE(host.scheduler().isLocked());
}

TEST_F(GeneralHostTest, SendingWakesAnIdleReceiveLoop)
{
    // Idle from the start with a cycle of an hour: only the wake-up on sending gets the echo read in time.
    HostTimings timings = fastTimings();
    timings.idleAfter = std::chrono::seconds(10); // the loop starts idle: nothing was ever sent
    timings.idleCycle = std::chrono::hours(1);
    host.setTimings(timings);
    openAndStart();
    const Bytes frame = frameOf(10, 0x71);
    host.send(frame);
    EXPECT_EQ(data.packets.waitFor(1)[0], echoOf(frame));
}
