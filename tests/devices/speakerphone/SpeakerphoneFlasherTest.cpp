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

constexpr std::uint64_t kUuidModel = 71;
constexpr std::uint64_t kMacModel = 67;
constexpr int kSliceBytes = 244;

// The device's side of the two-part upgrade: it asks for the main firmware slice by slice, ends
// part 0, takes the Bluetooth part's start, stream and finish, and ends part 1 with `btStatus`.
// It answers its UUID and MAC queries with `uuid` and `mac`.
class UpgradeScript {
public:
    UpgradeScript(sim::SimSpeakerphone& device, int mainBytes, QByteArray uuid, QByteArray mac)
        : mainBytes_(mainBytes), uuid_(std::move(uuid)), mac_(std::move(mac))
    {
        install(device);
    }
    void install(sim::SimSpeakerphone& device)
    {
        device.respond(7, 3, 1, [this](const sim::SimRequest& request) {
            const auto part = static_cast<std::uint8_t>(request.bytes[7]);
            sim::Replies replies{report::report7Set(3, 1, sim::bytesOf({0x20, part}))};
            if (part == 0 && !silent_) replies.push_back(dataRequest(0));
            return replies;
        });
        device.respond(8, 3, 0, [this](const sim::SimRequest& request) {
            const int length = report::readBe16(request.bytes, 7).value_or(0);
            std::lock_guard lock(mutex_);
            main_ += request.bytes.mid(9, length);
            sequences_.push_back(report::readBe32(request.bytes, 3).value_or(0));
            if (sequences_.size() == holdAfterSlices) return sim::Replies{};
            sim::Replies replies;
            if (progressAfterFirst && sequences_.size() == 1)
                replies.push_back(report::report7Set(3, 2, sim::bytesOf({0, 40})));
            if (main_.size() < mainBytes_)
                replies.push_back(dataRequest(static_cast<int>(main_.size())));
            else
                replies.push_back(report::report7Set(3, 3, sim::bytesOf({mainEndStatus, 0})));
            return replies;
        });
        device.respond(7, 3, 5, [this](const sim::SimRequest&) {
            return sim::Replies{report::report7Set(3, 2, sim::bytesOf({0, 100})),
                                report::report7Set(3, 3, sim::bytesOf({btStatus, 1}))};
        });
        device.respond(7, 1, 8, [this](const sim::SimRequest&) { return sim::Replies{uuidReply()}; });
        device.respond(7, 2, 1,
                       [this](const sim::SimRequest&) { return sim::Replies{report::report7Set(2, 1, mac_)}; });
    }
    QByteArray uuidReply() const { return report::report7Set(1, 8, uuid_); }
    QByteArray main() const
    {
        std::lock_guard lock(mutex_);
        return main_;
    }
    std::vector<std::uint32_t> sequences() const
    {
        std::lock_guard lock(mutex_);
        return sequences_;
    }
    bool mainEnded() const { return main().size() >= mainBytes_; }

    std::uint8_t btStatus = 0x20;
    std::uint8_t mainEndStatus = 0x20;
    bool progressAfterFirst = false; // the device tells 40 % of its own after the first slice
    bool silent_ = false;
    std::size_t holdAfterSlices = 0; // > 0: asks for no more slices after this many

private:
    static QByteArray dataRequest(int offset)
    {
        return report::report7Set(0xFA, 0, QByteArray(2, '\0') + report::be32(offset) + report::be32(kSliceBytes));
    }

    int mainBytes_;
    QByteArray uuid_;
    QByteArray mac_;
    mutable std::mutex mutex_;
    QByteArray main_;
    std::vector<std::uint32_t> sequences_;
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
        std::uint8_t btStatus;
        const char* message;
    };
    const Case cases[] = {
        {"unplugged during the main part", true, false, 0x20, "write (main firmware): the device was removed"},
        {"never asks for data", false, true, 0x20, "write (main firmware): no reply within 30000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speakerphone speakerphone(kUuidModel);
        UpgradeScript script(*speakerphone.device, 600, "UUID-0001", {});
        script.silent_ = c.silent;
        script.holdAfterSlices = c.unplugDuringMain ? 1 : 0;
        script.btStatus = c.btStatus;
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
        // Time passes until the run gives up on the silent device.
        ASSERT_TRUE(speakerphone.runUntil([&] {
            if (c.silent) speakerphone.world.clock->advanceMs(1000);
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

} // namespace
