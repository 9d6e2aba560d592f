#include "devices/update/FlasherWorld.h"

#include "devices/tonewell/TonewellSpeakerphoneFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using firmware::Outcome;

namespace {

using firmwaretest::RunLog;
using Speakerphone = firmwaretest::FlasherWorld<sim::SimTonewell>;
using Command = std::pair<std::uint8_t, std::uint8_t>;

constexpr std::uint64_t kTonewellSpeakerphone = 64;

// The Bluetooth part as the end of a speakerphone's upgrade: the file's check, standing in for the
// USB part before it with that part's share of the bar, then its steps.
firmware::Flasher bluetoothPart(const QString& path)
{
    firmware::Flasher flasher;
    flasher.name = QStringLiteral("Tonewell speakerphone");
    firmware::Step usbPart = firmware::makeStep(
        firmware::Phase::Check, "file", [path](firmware::FlashSession&) { return firmware::checkImage(path, {}); });
    usbPart.weight = firmware::kTonewellUsbShare;
    flasher.steps = {usbPart};
    for (firmware::Step& step : firmware::tonewellBluetoothPart(path)) flasher.steps.push_back(std::move(step));
    return flasher;
}

// The speakerphone is served on its 64-byte interface.
sim::SimIdentity speakerphoneIdentity()
{
    sim::SimIdentity identity = sim::SimTonewell::defaultIdentity();
    identity.interfaces = {sim::SimInterface{.interfaceNumber = 0, .maxInputReportSize = 64}};
    return identity;
}

class TonewellSpeakerphoneFlasherTest : public ::testing::Test {
protected:
    firmware::UpdateRun start(Speakerphone& speakerphone, const QString& path)
    {
        return speakerphone.engine->start(bluetoothPart(path), speakerphone.record, log.listener());
    }
    bool ended() const { return !log.results.empty(); }
    QString message() const { return log.results.empty() ? QString() : log.results[0].message; }

    sim::FirmwareFiles files;
    QByteArray image = sim::patternBytes(300); // five packets of 60 bytes
    RunLog log;
};

TEST_F(TonewellSpeakerphoneFlasherTest, TheBluetoothImageGoesToUnitTwoBetweenItsUpgradeCommands)
{
    Speakerphone speakerphone(kTonewellSpeakerphone, speakerphoneIdentity());
    speakerphone.device->setUpgradeStatus(0x20);
    speakerphone.autoAdvance();
    std::vector<int> toldByRecord;
    devices::DeviceListener listener;
    listener.progress = [&](int percent) { toldByRecord.push_back(percent); };
    const devices::DeviceSubscription subscription = speakerphone.record->events().subscribe(std::move(listener));
    firmware::UpdateRun run = start(speakerphone, files.write(image));
    ASSERT_TRUE(speakerphone.runUntil([&] { return ended(); }));
    ASSERT_TRUE(log.results[0].succeeded()) << message().toStdString();
    EXPECT_EQ(speakerphone.device->streamed(2), image);
    EXPECT_EQ(speakerphone.device->streamErrors(), QStringList());
    EXPECT_EQ(speakerphone.device->upgradeCommands(), (std::vector<Command>{{2, 1}, {2, 4}, {0, 5}}));
    // 50 ms before and after the image, 0.15 s after its last packet (from 99 % on).
    EXPECT_EQ(speakerphone.world.clock->sleptMs(), 50 + 150 + 50);
    EXPECT_EQ(log.progress, (std::vector<int>{60, 70, 80, 90, 100}));
    // The run's listener is the one way its progress goes: the record tells its subscribers none.
    testsupport::processPendingEvents();
    EXPECT_TRUE(toldByRecord.empty());
}

TEST_F(TonewellSpeakerphoneFlasherTest, ARefusingSilentOrUnpluggedSpeakerphoneEndsTheRun)
{
    struct Case {
        const char* name;
        std::uint8_t status;
        bool silentUnitTwo;
        bool unplugInImage;
        const char* message;
    };
    const Case cases[] = {
        {"refused", 0x21, false, false, "prepare (bluetooth upgrade): control upgrade begin: refused (status 0x21)"},
        {"silent", 0x20, true, false, "prepare (bluetooth upgrade): control upgrade begin: no reply within 10000 ms"},
        {"unplugged in the image", 0x20, false, true, "write (bluetooth image): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Speakerphone speakerphone(kTonewellSpeakerphone, speakerphoneIdentity());
        speakerphone.device->setUpgradeStatus(c.status);
        if (c.silentUnitTwo)
            speakerphone.device->respond(9, 2 << 5 | 9, 0, [](const sim::SimRequest&) { return sim::Replies{}; });
        sim::SimTonewell* device = speakerphone.device.get();
        if (c.unplugInImage) device->requestPauseAfter({1}, [device] { device->unplug(); });
        firmware::UpdateRun run = start(speakerphone, files.write(image));
        ASSERT_TRUE(speakerphone.runUntil([&] {
            if (speakerphone.pausing() || !device->writes().empty()) speakerphone.world.clock->advanceMs(50);
            return ended();
        }));
        EXPECT_TRUE(message().startsWith(QString::fromLatin1(c.message))) << message().toStdString();
        EXPECT_EQ(log.results.size(), 1u);
        EXPECT_LE(device->streamPackets(), 2);
    }
}

TEST_F(TonewellSpeakerphoneFlasherTest, CancellingInTheImageStopsAfterThePacketInFlight)
{
    Speakerphone speakerphone(kTonewellSpeakerphone, speakerphoneIdentity());
    speakerphone.device->setUpgradeStatus(0x20);
    speakerphone.autoAdvance();
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    speakerphone.device->requestPauseAfter({1}, [&] {
        std::unique_lock lock(mutex);
        held = true;
        changed.wait(lock, [&] { return released; });
    });
    firmware::UpdateRun run = start(speakerphone, files.write(image));
    ASSERT_TRUE(speakerphone.runUntil([&] {
        std::lock_guard lock(mutex);
        return held;
    }));
    EXPECT_TRUE(run.cancel());
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(speakerphone.runUntil([&] { return ended(); }));
    EXPECT_EQ(log.results[0].outcome, Outcome::Cancelled);
    EXPECT_EQ(speakerphone.device->streamPackets(), 2);
    EXPECT_EQ(speakerphone.device->upgradeCommands(), (std::vector<Command>{{2, 1}}));
}

} // namespace
