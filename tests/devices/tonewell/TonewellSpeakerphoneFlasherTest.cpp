#include "devices/update/FlasherWorld.h"

#include "devices/tonewell/TonewellSpeakerphoneFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/tonewell/zlb/ZlbCommands.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/tonewell/SimTonewell.h"
#include "support/sim/tonewell/SimTonewellSpeakerphone.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The speakerphone leaves its upgrade mode by restarting the moment it has answered the machine's end,
// and the main thread hears the answer and the removal before the step looks at the answer: the
// answer counts all the same.
TEST_F(TonewellSpeakerphoneFlasherTest, TheMachineEndsAnswerCountsWhenTheRestartAfterItIsHeardFirst)
{
    Speakerphone speakerphone(kTonewellSpeakerphone, speakerphoneIdentity());
    speakerphone.device->setUpgradeStatus(0x20);
    speakerphone.autoAdvance();
    speakerphone.device->leaveAfterReply([](const QByteArray& reply) {
        return reply.startsWith(sim::bytesOf({9, 9, 0, 5}));
    });
    firmware::UpdateRun run = start(speakerphone, files.write(image));
    ASSERT_TRUE(speakerphone.runUntil([&] { return ended(); }));
    EXPECT_TRUE(log.results[0].succeeded()) << message().toStdString();
    EXPECT_FALSE(speakerphone.device->isPlugged());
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
        ASSERT_TRUE(speakerphone.runTo([&] { return ended(); }, 50));
        EXPECT_TRUE(message().startsWith(QString::fromLatin1(c.message))) << message().toStdString();
        EXPECT_EQ(log.results.size(), 1u);
        EXPECT_LE(device->streamPackets(), 2);
    }
}

// A unit that takes its whole image and then never answers the close: the run fails on the
// close's own wait and names it, not on the stream's 5 s of silence.
TEST_F(TonewellSpeakerphoneFlasherTest, ACloseThatIsNeverAnsweredNamesTheCommandAwaited)
{
    Speakerphone speakerphone(kTonewellSpeakerphone, speakerphoneIdentity());
    speakerphone.device->setUpgradeStatus(0x20);
    speakerphone.device->silenceUpgradeCommand(2, 4);
    speakerphone.autoAdvance();
    firmware::UpdateRun run = start(speakerphone, files.write(image));
    const Command close{2, 4};
    ASSERT_TRUE(speakerphone.runUntil(
        [&] { return ended() || std::ranges::count(speakerphone.device->upgradeCommands(), close) > 0; }));
    // Only the close's answer is awaited now: the clock moves while the run waits, until it gives up on it.
    ASSERT_TRUE(speakerphone.runTo([&] { return ended(); }, 1000));
    EXPECT_EQ(message(), QStringLiteral("write (control upgrade end): control upgrade end: no reply within 10000 ms"));
    EXPECT_EQ(speakerphone.device->streamed(2), image);
    EXPECT_EQ(speakerphone.device->upgradeCommands(), (std::vector<Command>{{2, 1}, {2, 4}}));
}

// The burn is bounded by the boot loader library alone, not by a silence limit of ours: a slow
// boot loader that is silent longer than any such limit short of the library's own still burns
// the image, and one that never answers ends the run when the library gives up.
TEST(TonewellSpeakerphoneBurnTest, TheBurnWaitsAsLongAsTheBootLoaderLibraryDoes)
{
    using Fault = sim::ZlbBootLoaderEngine::Fault;
    constexpr std::uint64_t kRepairType = 65; // stuck in its boot loader: the burn starts at once
    constexpr std::int64_t kRequestDelayMs = 2000;
    struct Case {
        const char* name;
        bool answersInTheEnd;
        std::int64_t silentAtLeastMs; // before the burn's first progress, or its end
        const char* message;          // empty: success
    };
    const Case cases[] = {
        // Each request reaches the boot loader 2 s late (a busy bus), and it misses nine of ten
        // answers to the erase (28 s each), the flash begin and the first block (1 s each): 9 x 30
        // + 2 + 9 x 3 + 2 + 9 x 3 + 2 = 330 s before the first block is written.
        {"slow, answering in the end", true, 330000, ""},
        // Ten erases of 28 s, then the failure path's ten erases of 4096 bytes (4 s each).
        {"never answering", false, 320000,
         "write (zlb burn): the ZLB burn of the kernel image failed: the boot loader did not answer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firmwaretest::FlasherWorld<sim::SimTonewellSpeakerphone> speakerphone(kRepairType);
        speakerphone.device->setUpgradeStatus(0x20);
        sim::ZlbBootLoaderEngine& bootLoader = speakerphone.device->bootLoader();
        if (c.answersInTheEnd) {
            for (const std::uint8_t code : {zlb::kCommandFlashEraseRegion, zlb::kCommandFlashBegin})
                bootLoader.setFault(code, Fault::Silence, 9);
            bootLoader.setFault(zlb::kCommandFlashBlock, Fault::Silence, 9);
            bootLoader.setRequestHook([clock = speakerphone.world.clock](const sim::ZlbBootLoaderEngine::Request&) {
                clock->sleepMs(kRequestDelayMs);
            });
        } else {
            bootLoader.setFault(zlb::kCommandFlashEraseRegion, Fault::Silence);
        }
        speakerphone.autoAdvance();
        sim::FirmwareFiles files;
        const QByteArray kernel = sim::patternBytes(3 * 4096, 3);
        const QByteArray bluetooth = sim::patternBytes(300);
        RunLog log;
        const std::int64_t startMs = speakerphone.world.clock->nowMs();
        firmware::UpdateRun run = speakerphone.engine->start(
            firmware::tonewellSpeakerphoneFlasher(kRepairType, files.write(kernel), files.write(bluetooth), true),
            speakerphone.record, log.listener());
        ASSERT_TRUE(speakerphone.runUntil([&] { return !log.results.empty(); }));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
        if (!c.answersInTheEnd)
            EXPECT_EQ(log.results[0].cause, firmware::FailureCause::NoAnswer) << "a silent boot loader";
        EXPECT_GE(speakerphone.world.clock->nowMs() - startMs, c.silentAtLeastMs);
        if (c.answersInTheEnd) {
            EXPECT_EQ(speakerphone.device->flash(kernel.size()), kernel);
            EXPECT_EQ(bootLoader.requestCount(zlb::kCommandFlashEraseRegion), 10);
            // No progress came before the first block was written after the slow stretch: 33 % of
            // the burn is 16 of the bar. The step shows the latest percentage the burn has reported
            // when it wakes, so on a busy machine the first one shown may already be a later one.
            ASSERT_FALSE(log.progress.empty());
            EXPECT_GE(log.progress.front(), 16);
        } else {
            EXPECT_EQ(bootLoader.requestCount(zlb::kCommandFlashEraseRegion), 20);
            EXPECT_EQ(bootLoader.requestCount(zlb::kCommandFlashBlock), 0);
        }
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
