#include "devices/speakerphone/SpeakerphoneUpgradeScript.h"
#include "devices/update/FlasherWorld.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/Report7.h"
#include "devices/speakerphone/SpeakerphoneFlasher.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

using firmwaretest::RunLog;
using Speakerphone = firmwaretest::FlasherWorld<sim::SimSpeakerphone>;
using speakerphonetest::UpgradeScript;

constexpr std::uint64_t kUuidModel = 71;
constexpr std::uint64_t kMacModel = 67;

// A model whose simulator pulls its main firmware: the Q10's one part, or the main and the Bluetooth part.
struct PulledUpgrade {
    const char* name;
    std::uint64_t type;
    bool twoParts;
};

class SpeakerphoneFlasherTest : public ::testing::Test {
protected:
    sim::FirmwareFiles files;
};

TEST_F(SpeakerphoneFlasherTest, TheDeviceIsTakenBackOnlyWhenItProvesToBeTheSameOne)
{
    const QByteArray uuid = QByteArray("UUID-0001");
    const QByteArray mac = sim::bytesOf({0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x05});
    struct Case {
        const char* name;
        std::uint64_t type;
        std::uint32_t location;
        QByteArray uuidBack;
        QByteArray macBack;
        bool accepted;
    };
    const Case cases[] = {
        {"same port", kUuidModel, 0x01100000, uuid, mac, true},
        {"another port, same UUID", kUuidModel, 0x01300000, uuid, mac, true},
        {"another port, another UUID", kUuidModel, 0x01300000, "UUID-0002", mac, false},
        {"MAC model, another port, same MAC", kMacModel, 0x01300000, uuid, mac, true},
        {"MAC model, another port, another MAC", kMacModel, 0x01300000, uuid, sim::bytesOf({1, 2, 3, 4, 5, 6}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speakerphone speakerphone(c.type);
        UpgradeScript script(*speakerphone.device, 600, uuid, mac);
        auto record = std::dynamic_pointer_cast<VXSPKDevice>(speakerphone.record);
        ASSERT_TRUE(record);
        record->setUuid(script.uuidReply()); // what its page stored when it read the device
        record->setMac(QStringLiteral("a:1b:2c:3d:4e:5"));
        const QByteArray main = sim::patternBytes(600);
        const QByteArray bluetooth = sim::patternBytes(300, 3);
        RunLog log;
        firmware::UpdateRun run = speakerphone.engine->start(
            firmware::speakerphoneFlasher(c.type, files.write(main), files.write(bluetooth)), record, log.listener());
        ASSERT_TRUE(speakerphone.runUntil([&] {
            return std::ranges::count(log.phases, firmware::Phase::Attach) == 1; // the main part has ended
        }));
        EXPECT_TRUE(script.mainEnded());
        // The device restarts, and comes back where the case says, answering with its own identity.
        speakerphone.unplug();
        sim::SimIdentity back = speakerphone.device->identity();
        back.locationId = c.location;
        back.serialNumber.clear(); // proves nothing here
        UpgradeScript returned(*speakerphone.device, 600, c.uuidBack, c.macBack);
        speakerphone.device->clearWrites();
        speakerphone.replug(back);
        speakerphone.advance(VXDeviceManager::kAnnouncementDelayMs);
        if (!c.accepted) {
            // The stranger is asked who it is and passed over; the flashed device is awaited on.
            ASSERT_TRUE(speakerphone.runTo([&] { return !speakerphone.device->writes().empty(); }, 100));
            speakerphone.advance(60000, 1000);
        }
        ASSERT_TRUE(speakerphone.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_EQ(log.results[0].succeeded(), c.accepted) << log.results[0].message.toStdString();
        EXPECT_EQ(script.main(), main);
        EXPECT_EQ(script.sequences(), (std::vector<std::uint32_t>{1, 2, 3})); // the first slice carries 1
        if (c.accepted) {
            EXPECT_EQ(speakerphone.device->stream().bytes(), bluetooth);
            EXPECT_EQ(log.progress, (std::vector<int>{20, 40, 50, 100}));
        } else {
            EXPECT_EQ(log.results[0].message,
                      QStringLiteral("attach (back): the device did not come back within 60000 ms"));
            EXPECT_TRUE(speakerphone.device->stream().bytes().isEmpty()); // nothing went to the stranger
        }
    }
}

TEST_F(SpeakerphoneFlasherTest, FailuresOfTheDeviceEndTheRun)
{
    struct Case {
        const char* name;
        bool unplugDuringMain;
        bool silent;
        std::uint8_t mainEndStatus;
        const char* message;
    };
    const Case cases[] = {
        {"unplugged during the main part", true, false, 0x20, "write (main firmware): the device was removed"},
        {"never asks for data", false, true, 0x20, "write (main firmware): no reply within 30000 ms"},
        // At once: no time passes before the verdict.
        {"the end of the main part refused", false, false, 0x21,
         "write (main firmware): the device refused the main firmware (status 0x21)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speakerphone speakerphone(kUuidModel);
        UpgradeScript script(*speakerphone.device, 600, "UUID-0001", {});
        script.silent_ = c.silent;
        script.holdAfterSlices = c.unplugDuringMain ? 1 : 0;
        script.mainEndStatus = c.mainEndStatus;
        RunLog log;
        firmware::UpdateRun run =
            speakerphone.engine->start(firmware::speakerphoneFlasher(kUuidModel, files.write(sim::patternBytes(600)),
                                                                     files.write(sim::patternBytes(100))),
                                       speakerphone.record, log.listener());
        ASSERT_TRUE(speakerphone.runUntil([&] { return !speakerphone.device->writes().empty(); }));
        if (c.unplugDuringMain) {
            ASSERT_TRUE(speakerphone.runUntil([&] { return script.sequences().size() == 1; }));
            speakerphone.unplug();
        }
        // Time passes while the run waits, until it gives up on the silent device.
        ASSERT_TRUE(speakerphone.runUntil([&] {
            if (c.silent && speakerphone.pausing()) speakerphone.world.clock->advanceMs(1000);
            return !log.results.empty();
        }));
        EXPECT_EQ(log.results[0].message, QString::fromLatin1(c.message));
    }
}

TEST_F(SpeakerphoneFlasherTest, TheQ10EndsWithItsOnlyPartAndMayRestartAfterIt)
{
    constexpr std::uint64_t kQ10 = 62;
    for (std::uint8_t status : {std::uint8_t{0x20}, std::uint8_t{0x21}}) {
        SCOPED_TRACE(status);
        Speakerphone speakerphone(kQ10);
        UpgradeScript script(*speakerphone.device, 600, {}, {});
        script.mainEndStatus = status;
        script.progressAfterFirst = true;
        const QByteArray main = sim::patternBytes(600);
        RunLog log;
        std::vector<int> toldByRecord;
        devices::DeviceListener listener;
        listener.progress = [&](int percent) { toldByRecord.push_back(percent); };
        const devices::DeviceSubscription subscription = speakerphone.record->events().subscribe(std::move(listener));
        firmware::UpdateRun run =
            speakerphone.engine->start(firmware::q10Flasher(files.write(main)), speakerphone.record, log.listener());
        ASSERT_TRUE(speakerphone.runUntil([&] { return !log.results.empty(); }));
        EXPECT_EQ(script.main(), main);
        // Its own 40 % after the first slice, then the slices it asked for; not halved. Only the run
        // tells it: the record's single packets stay quiet.
        EXPECT_EQ(log.progress, (std::vector<int>{40, 81, 100}));
        testsupport::processPendingEvents();
        EXPECT_TRUE(toldByRecord.empty());
        if (status == 0x20) {
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        } else {
            EXPECT_EQ(log.results[0].message,
                      QStringLiteral("write (main firmware): the device refused the firmware (status 0x21)"));
        }
        speakerphone.unplug(); // its restart after the verdict changes nothing
        testsupport::processPendingEvents();
        EXPECT_EQ(log.results.size(), 1u);
    }
}

// The simulator's own pulled upgrade (as the showcase plays it) through the real flashers: it asks
// for every slice, ends each part, restarts when it has ended one, and comes back to take the next.
TEST_F(SpeakerphoneFlasherTest, TheSimulatorPullsTheWholeImageAndRestartsAfterEachPart)
{
    const PulledUpgrade cases[] = {
        {"Q10, one part", 62, false},
        {"Q17, two parts, recognised by its UUID", kUuidModel, true},
        {"Q14 Max, two parts, recognised by its MAC address", kMacModel, true},
    };
    // Not a multiple of the slice: the last slice asked for is shorter.
    const QByteArray main = sim::patternBytes(2 * sim::SimSpeakerphone::kPullSliceBytes * 3 + 17);
    const QByteArray bluetooth = sim::patternBytes(700, 3);
    for (const PulledUpgrade& c : cases) {
        SCOPED_TRACE(c.name);
        Speakerphone speakerphone(c.type);
        sim::SimSpeakerphone& device = *speakerphone.device;
        device.setPullsFirmware(true);
        RunLog log;
        const QString mainPath = files.write(main);
        firmware::UpdateRun run = speakerphone.engine->start(
            c.twoParts ? firmware::speakerphoneFlasher(c.type, mainPath, files.write(bluetooth))
                       : firmware::q10Flasher(mainPath),
            speakerphone.record, log.listener());
        // The main part ends: the device has all of it and asks to restart.
        ASSERT_TRUE(speakerphone.runUntil([&] { return device.restartPending(); }));
        EXPECT_EQ(device.pulledMain(), main);
        EXPECT_EQ(device.announcedLength(0), std::uint32_t(main.size()));
        EXPECT_TRUE(device.firmwareErrors().isEmpty()) << device.firmwareErrors().join(u'\n').toStdString();
        // Its data requests: consecutive slices of at most a slice's bytes, the last one shorter.
        std::vector<std::uint32_t> sequences;
        for (const auto& [sequence, bytes] : device.singlePackets()) sequences.push_back(sequence);
        ASSERT_EQ(sequences.size(), 7u);
        EXPECT_EQ(sequences.front(), 1u);
        EXPECT_EQ(device.singlePackets().at(7).size(), 17);
        if (!c.twoParts) {
            ASSERT_TRUE(speakerphone.runUntil([&] { return !log.results.empty(); }));
            EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
            EXPECT_TRUE(device.takeRestart().mainEnded);
            EXPECT_FALSE(device.restartPending());
            continue;
        }
        ASSERT_TRUE(speakerphone.runUntil(
            [&] { return std::ranges::count(log.phases, firmware::Phase::Attach) == 1; })); // the run waits for it
        speakerphone.unplug();
        const sim::SimSpeakerphone::Restart restart = device.takeRestart();
        EXPECT_TRUE(restart.mainEnded);
        EXPECT_FALSE(restart.bluetoothEnded);
        EXPECT_TRUE(device.pulledMain().isEmpty()); // what it took is installed
        sim::SimIdentity back = device.identity();
        back.locationId = 0x01300000; // another port: only its UUID or MAC tells who it is
        speakerphone.replug(back);
        speakerphone.advance(VXDeviceManager::kAnnouncementDelayMs);
        ASSERT_TRUE(speakerphone.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_EQ(device.pulledBluetooth(), bluetooth);
        EXPECT_EQ(log.progress.back(), 100);
        ASSERT_TRUE(device.restartPending()); // after the Bluetooth part too
        EXPECT_TRUE(device.takeRestart().bluetoothEnded);
    }
}

// A device says a part ended and then restarts: its restart is never due before that end is on its way.
// An owner that plays the restart the moment it is due (the showcase's main thread, while the worker is
// still in the write the end answers) would otherwise take the device away with the end unsaid, and a
// healthy run would fail with "the device was removed". Every report is looked at as it leaves the
// device, on the writing thread, before the write that asked for it has returned.
TEST_F(SpeakerphoneFlasherTest, TheRestartIsDueOnlyOnceTheEndOfThePartHasGoneOut)
{
    const PulledUpgrade cases[] = {
        {"Q10, one part", 62, false},
        {"Q17, the main part and then the Bluetooth part", kUuidModel, true},
    };
    struct Sent {
        QByteArray report;
        bool restartDue = false;
    };
    for (const PulledUpgrade& c : cases) {
        SCOPED_TRACE(c.name);
        // Outlive the world: its devices' readers write here.
        std::mutex sentMutex;
        std::vector<Sent> sent;
        Speakerphone speakerphone(c.type);
        sim::SimSpeakerphone& device = *speakerphone.device;
        device.setPullsFirmware(true);
        const auto watchReports = [&] {
            device.hid()->addRawReader([&](const QByteArray& report) {
                const bool due = device.restartPending();
                std::lock_guard lock(sentMutex);
                sent.push_back({report, due});
            });
        };
        const auto endsSeen = [&](std::uint8_t part) {
            std::lock_guard lock(sentMutex);
            return std::ranges::count_if(sent, [part](const Sent& one) {
                return one.report.startsWith(sim::bytesOf({7, 3, 3})) && one.report.size() > 8 &&
                       one.report[8] == char(part);
            });
        };
        const auto dueWhileSaying = [&] {
            std::lock_guard lock(sentMutex);
            return std::ranges::count_if(sent, [](const Sent& one) { return one.restartDue; });
        };
        watchReports();
        RunLog log;
        const QString mainPath = files.write(sim::patternBytes(3 * sim::SimSpeakerphone::kPullSliceBytes + 5));
        firmware::UpdateRun run = speakerphone.engine->start(
            c.twoParts ? firmware::speakerphoneFlasher(c.type, mainPath, files.write(sim::patternBytes(400, 3)))
                       : firmware::q10Flasher(mainPath),
            speakerphone.record, log.listener());
        ASSERT_TRUE(speakerphone.runUntil([&] { return device.restartPending(); }));
        EXPECT_EQ(endsSeen(0), 1);
        EXPECT_EQ(dueWhileSaying(), 0);
        if (c.twoParts) {
            ASSERT_TRUE(speakerphone.runUntil(
                [&] { return std::ranges::count(log.phases, firmware::Phase::Attach) == 1 || !log.results.empty(); }));
            speakerphone.unplug();
            EXPECT_TRUE(device.takeRestart().mainEnded);
            speakerphone.replug(device.identity());
            watchReports();
            speakerphone.advance(VXDeviceManager::kAnnouncementDelayMs);
            ASSERT_TRUE(speakerphone.runTo([&] { return device.restartPending() || !log.results.empty(); }, 100));
            EXPECT_EQ(endsSeen(1), 1);
            EXPECT_EQ(dueWhileSaying(), 0);
        }
        ASSERT_TRUE(speakerphone.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_TRUE(device.restartPending());
    }
}

// The device restarts the moment it has ended a part, and the main thread hears the end and the removal
// before the step has looked at the end: the restart is expected from the end's arrival on, so the run
// goes on (and after the last part ends well).
TEST_F(SpeakerphoneFlasherTest, TheRestartIsExpectedFromTheEndOfThePartOn)
{
    constexpr std::uint64_t kQ10 = 62;
    enum class Ends { MainPart, BluetoothPart, OnlyPart };
    struct Case {
        const char* name;
        std::uint64_t type;
        Ends leavesAfter;
    };
    const Case cases[] = {
        {"the main part", kUuidModel, Ends::MainPart},
        {"the Bluetooth part", kUuidModel, Ends::BluetoothPart},
        {"the Q10's only part", kQ10, Ends::OnlyPart},
    };
    // The end of a part: 3/3 with its status (0x20) and, but for the Q10's, its part at byte 8.
    const auto leaveAfterTheEndOf = [](sim::SimSpeakerphone& device, std::uint8_t part) {
        device.leaveAfterReply([part](const QByteArray& reply) {
            return reply.startsWith(sim::bytesOf({7, 3, 3})) && reply.size() > 8 && reply[8] == char(part);
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speakerphone speakerphone(c.type);
        UpgradeScript script(*speakerphone.device, 600, "UUID-0001", {});
        auto record = std::dynamic_pointer_cast<VXSPKDevice>(speakerphone.record);
        ASSERT_TRUE(record);
        record->setUuid(script.uuidReply());
        const QString mainPath = files.write(sim::patternBytes(600));
        if (c.leavesAfter != Ends::BluetoothPart) leaveAfterTheEndOf(*speakerphone.device, 0);
        RunLog log;
        firmware::UpdateRun run = speakerphone.engine->start(
            c.type == kQ10 ? firmware::q10Flasher(mainPath)
                           : firmware::speakerphoneFlasher(c.type, mainPath, files.write(sim::patternBytes(300, 3))),
            record, log.listener());
        if (c.type != kQ10) {
            // The run waits for the device's return once it has taken the end of the main part.
            ASSERT_TRUE(speakerphone.runUntil(
                [&] { return std::ranges::count(log.phases, firmware::Phase::Attach) == 1 || !log.results.empty(); }));
            ASSERT_TRUE(log.results.empty()) << log.results[0].message.toStdString();
            speakerphone.unplug(); // the restart, where the device has not left by itself
            speakerphone.replug(speakerphone.device->identity());
            if (c.leavesAfter == Ends::BluetoothPart) leaveAfterTheEndOf(*speakerphone.device, 1);
            speakerphone.advance(VXDeviceManager::kAnnouncementDelayMs);
        }
        ASSERT_TRUE(speakerphone.runTo([&] { return !log.results.empty(); }, 100));
        EXPECT_TRUE(log.results[0].succeeded()) << log.results[0].message.toStdString();
        EXPECT_EQ(speakerphone.device->isPlugged(), c.leavesAfter == Ends::MainPart);
    }
}

} // namespace
