/*
 * Runs the two-image block flasher against a simulated speakerphone and checks what went over the
 * wire, what the device ended up with and what the run reported. Most tests put a scripted
 * BlockDevice in front of the simulator, set its behaviour before the run starts, and then move a
 * virtual clock until a result is logged. A run goes through the file check, the switch to the
 * upgrade mode, the firmware message, a CRC list and the blocks of the AP image, then the same for
 * the CP image. The last test uses the simulator's own block handling instead.
 */
#include "BlockDevice.h"
#include "devices/update/FlasherWorld.h"

#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwarePacket.h"
#include "devices/report/Report7.h"
#include "devices/speakerphone/SpeakerphoneBlockFlasher.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <mutex>
#include <optional>

using firmware::Outcome;

namespace {

using firmwaretest::RunLog;
using Selka = firmwaretest::FlasherWorld<sim::SimSpeakerphone>;

constexpr std::uint64_t kSelkaPlus = 77;
// The product id the device comes back with after the switch.
constexpr std::uint16_t kUpgradeIdentity = 0x0088;
using firmwaretest::BlockDevice;
using firmwaretest::kApType;
using firmwaretest::kCpType;
using firmwaretest::upgradeReply;
// The CRCs a list should carry, one for each started 4096 bytes. mid() stops at the end of the
// image, so the last CRC covers only the bytes that are there: 10000 bytes give blocks of 4096,
// 4096 and 1808.
std::vector<std::uint16_t> crcsOf(const QByteArray& image)
{
    std::vector<std::uint16_t> out;
    for (qsizetype at = 0; at < image.size(); at += 4096)
        out.push_back(report::crc16(image.mid(at, 4096), report::Crc16Kind::Usb));
    return out;
}

class SpeakerphoneBlockFlasherTest : public ::testing::Test {
protected:
    // Results and progress land in the fixture's log, so a test with several runs has to clear it
    // before each start.
    firmware::UpdateRun start(Selka& selka, const firmware::Flasher& flasher)
    {
        return selka.engine->start(flasher, selka.record, log.listener());
    }
    // Writes the images as they are at the time of the call, so a test that wants other contents
    // must change ap or cp first.
    firmware::Flasher flasher()
    {
        return firmware::speakerphoneBlockFlasher(kSelkaPlus, files.write(ap), files.write(cp));
    }
    // True for a failed or cancelled run too; success has to be checked separately.
    static bool ended(const RunLog& log) { return !log.results.empty(); }
    // Also empty while there is no result, so an empty message means success only once the run has
    // ended.
    QString message() const { return log.results.empty() ? QString() : log.results[0].message; }

    sim::FirmwareFiles files;
    QByteArray ap = sim::patternBytes(10000);   // 3 blocks, the last of 1808 bytes
    QByteArray cp = sim::patternBytes(8192, 5); // 2 blocks
    RunLog log;
};

TEST_F(SpeakerphoneBlockFlasherTest, BothImagesGoBlockByBlockOnTheDevicesAnswers)
{
    cp = sim::patternBytes(4096 * 25, 5); // a full CRC report, its pause, then a closing report
    Selka selka(kSelkaPlus);
    BlockDevice device(*selka.device);
    // The device stamps each arriving CRC list report with this clock, so it must be set before
    // the run gets that far.
    device.clock = selka.world.clock;
    // Unrelated and malformed reports come before each reply; the run has to pass over them
    // without taking one for an answer.
    device.noise = true;
    selka.autoAdvance();
    firmware::UpdateRun run = start(selka, flasher());
    ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
    ASSERT_TRUE(log.results[0].succeeded()) << message().toStdString();

    EXPECT_EQ(selka.device->writes()[0].bytes, report::report7Set(3, 1, sim::bytesOf({2})));
    EXPECT_EQ(selka.device->writes()[0].kind, platform::HidReportKind::Feature);
    // Size in bytes and number of blocks, AP first: 10000 bytes round up to 3 blocks, and 102400
    // are exactly 25.
    EXPECT_EQ((std::vector<std::uint32_t>(device.information, device.information + 4)),
              (std::vector<std::uint32_t>{10000, 3, 4096 * 25, 25}));
    EXPECT_EQ(device.crcLists[1], crcsOf(ap));
    EXPECT_EQ(device.crcLists[3], crcsOf(cp));
    // The 25 CRCs do not fit into one report. The clock is virtual, so the pause between the two
    // can be compared exactly.
    ASSERT_EQ(device.listTimesMs[3].size(), 2u);
    EXPECT_EQ(device.listTimesMs[3][1] - device.listTimesMs[3][0], 1000);
    EXPECT_EQ(device.image(kApType), ap);
    EXPECT_EQ(device.image(kCpType), cp);
    // Each list starts the pieces' count again; 86 pieces make a full block.
    EXPECT_EQ(device.blockStarts(kApType), (std::vector<std::uint32_t>{0, 86, 172}));
    // A piece carries 48 bytes, so 4096 bytes take 86 pieces, the last one short. The 25th block
    // has 24 full blocks before it and begins at piece 2064.
    EXPECT_EQ(device.blockStarts(kCpType).back(), 24u * 86);
    EXPECT_TRUE(selka.device->wrongKindWrites().empty());

    // AP 0-20 %, CP 20-60 %, only forward, all on the main thread.
    ASSERT_GE(log.progress.size(), 4u);
    // Shares are rounded down: one of three AP blocks is 20 / 3, told as 6, and two are 13. The
    // first of 25 CP blocks adds 40 / 25 to the 20, which gives 21.
    EXPECT_EQ((std::vector<int>(log.progress.begin(), log.progress.begin() + 4)), (std::vector<int>{6, 13, 20, 21}));
    EXPECT_EQ(log.progress.back(), 60);
    EXPECT_TRUE(std::ranges::is_sorted(log.progress));
    EXPECT_EQ(log.callsOffMain, 0);

    // Its restart afterwards tells nothing more.
    selka.unplug();
    // Lets a late callback arrive before the results are counted; without it a second result could
    // go unnoticed.
    testsupport::processPendingEvents();
    EXPECT_EQ(log.results.size(), 1u);
    EXPECT_EQ(selka.inhibitor->held(), 0);
}

TEST_F(SpeakerphoneBlockFlasherTest, ARefusedBlockGoesAgainAtMostThreeTimesInARow)
{
    struct Case {
        const char* name;
        // Keyed by image type and block counted from 0, while the message counts from 1: block 1
        // here is "AP block 2 of 3" there.
        std::map<std::pair<int, int>, int> refusals;
        bool completeWithoutAnswer;
        std::vector<std::uint32_t> apStarts;
        std::vector<std::uint32_t> cpStarts;
        const char* message; // empty: success
    };
    // The starts list a block once for each time it was sent. The short last AP block begins at
    // 172 and takes 38 pieces, so the count stands at 210 when it is refused; going back 86 gives
    // 124. Four refusals mean the first sending and three repeats, after which the run ends before
    // any CP piece.
    const Case cases[] = {
        {"once", {{{kApType, 1}, 1}}, false, {0, 86, 86, 172}, {0, 86}, ""},
        // The sequence goes back a full block's 86 pieces, also from the shorter last block.
        {"the short last block", {{{kApType, 2}, 1}}, false, {0, 86, 172, 124}, {0, 86}, ""},
        {"three times, then taken", {{{kCpType, 1}, 3}}, true, {0, 86, 172}, {0, 86, 86, 86, 86}, ""},
        {"four times",
         {{{kApType, 1}, 4}},
         false,
         {0, 86, 86, 86, 86},
         {},
         "write (AP image): AP block 2 of 3 was refused 4 times"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A result left from the case before would make ended() true at once.
        log = {};
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        device.refusals = c.refusals;
        device.completeWithoutAnswer = c.completeWithoutAnswer;
        selka.autoAdvance();
        firmware::UpdateRun run = start(selka, flasher());
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        EXPECT_EQ(message(), QString::fromLatin1(c.message));
        EXPECT_EQ(device.blockStarts(kApType), c.apStarts);
        EXPECT_EQ(device.blockStarts(kCpType), c.cpStarts);
        // A run that gave up leaves the device without whole images, so there is nothing to
        // compare.
        if (log.results[0].succeeded()) {
            EXPECT_EQ(device.image(kApType), ap);
            EXPECT_EQ(device.image(kCpType), cp);
        }
    }
}

TEST_F(SpeakerphoneBlockFlasherTest, ARefusingSilentOrUnpluggedDeviceEndsTheRunWhereItStopped)
{
    using Hold = BlockDevice::Hold;
    struct Case {
        const char* name;
        Hold hold;
        bool unplug;
        int switchStatus;
        int messageStatus;
        // The beginning of the expected message; a '|' separates alternatives of which one must
        // fit.
        const char* message;
    };
    // Status 0x20 means accepted. The refusing cases hold nowhere, as the refusal itself ends the
    // run; the silent ones and the unplugged ones stop at the same points and differ in how the
    // wait ends.
    const Case cases[] = {
        {"switch refused", Hold::Nothing, false, 0x21, 0x20,
         "prepare (switch): the device refused the upgrade mode (status 0x21)"},
        {"message refused", Hold::Nothing, false, 0x20, 0x22,
         "prepare (firmware message): the device refused the firmware message (status 0x22)"},
        {"silent on the switch", Hold::Switch, false, 0x20, 0x20, "prepare (switch): no reply within 7000 ms"},
        {"silent on the message", Hold::Message, false, 0x20, 0x20,
         "prepare (firmware message): no reply within 30000 ms"},
        {"silent on the AP list", Hold::ApList, false, 0x20, 0x20, "write (AP CRC list): no reply within 30000 ms"},
        {"silent on a block", Hold::ApBlock, false, 0x20, 0x20, "write (AP image): no reply within 30000 ms"},
        {"silent at the end", Hold::Complete, false, 0x20, 0x20, "write (CP image): no reply within 30000 ms"},
        // The wait for its return and the wait for its answer end together: either may tell it.
        {"unplugged on the switch", Hold::Switch, true, 0x20, 0x20,
         "prepare (switch): the device did not come back within |prepare (switch): no reply within 7000 ms"},
        {"unplugged on the message", Hold::Message, true, 0x20, 0x20,
         "prepare (firmware message): the device was removed"},
        {"unplugged on the AP list", Hold::ApList, true, 0x20, 0x20, "write (AP CRC list): the device was removed"},
        {"unplugged on a block", Hold::ApBlock, true, 0x20, 0x20, "write (AP image): the device was removed"},
        {"unplugged at the end", Hold::Complete, true, 0x20, 0x20, "write (CP image): the device was removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        device.holdAt = c.hold;
        device.switchStatus = c.switchStatus;
        device.messageStatus = c.messageStatus;
        firmware::UpdateRun run = start(selka, flasher());
        // Where the device holds, the run waits for it; nothing else moves the clock.
        const std::map<Hold, std::function<bool()>> held = {
            {Hold::Nothing, [] { return false; }},
            {Hold::Switch, [&] { return selka.device->writes().size() == 1; }},
            {Hold::Message, [&] { return selka.device->writes().size() == 2; }},
            {Hold::ApList, [&] { return device.listed(1) > 0; }},
            {Hold::ApBlock, [&] { return device.piecesTaken() == 86; }},
            {Hold::Complete, [&] { return device.piecesTaken() == 2 * 86 + 38 + 2 * 86; }},
        };
        // Stopping at the hold makes sure the device is unplugged during that very wait and not in
        // an earlier step.
        ASSERT_TRUE(selka.runTo([&] { return ended(log) || held.at(c.hold)(); }));
        if (c.unplug) selka.unplug();
        ASSERT_TRUE(selka.runTo([&] { return ended(log); }, 500));
        const QStringList expected = QString::fromLatin1(c.message).split(QLatin1Char('|'));
        EXPECT_TRUE(std::ranges::any_of(expected, [&](const QString& text) { return message().startsWith(text); }))
            << message().toStdString();
        // A removal or a timeout must not add a second result to the first.
        EXPECT_EQ(log.results.size(), 1u);
    }
}

TEST_F(SpeakerphoneBlockFlasherTest, OnlyTheSameDeviceIsTakenInItsUpgradeIdentity)
{
    struct Case {
        const char* name;
        // Whether the device comes back at another location.
        bool elsewhere;
        // Empty keeps the device's own serial number.
        QString serial;
        const char* message; // empty: success
    };
    const Case cases[] = {
        {"same port", false, {}, ""},
        {"another port, same serial", true, QString(), ""},
        // Passed over: the switch waits on for its own device until its time is up (the wait for
        // the device's return and the wait for its answer end together; either may tell it).
        {"another port, another serial", true, QStringLiteral("OTHER00001"),
         "prepare (switch): the device did not come back|prepare (switch): no reply within"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        // The switch stays unanswered, so the run is still waiting when the device leaves.
        device.holdAt = BlockDevice::Hold::Switch;
        firmware::UpdateRun run = start(selka, flasher());
        ASSERT_TRUE(selka.runUntil([&] { return !selka.device->writes().empty(); }));
        // It leaves at the switch and comes back in its upgrade identity.
        sim::SimIdentity back = selka.device->identity();
        selka.unplug();
        back.productId = kUpgradeIdentity;
        if (c.elsewhere) back.locationId = 0x01300000;
        if (!c.serial.isEmpty()) back.serialNumber = c.serial;
        // With the old switch forgotten, any write seen from here on went to the device that came
        // back.
        selka.device->clearWrites();
        // Has to happen before the replug, or the returned device would keep silent where the run
        // goes on.
        device.holdAt = BlockDevice::Hold::Nothing;
        selka.replug(back);
        // The returned device counts as present only after this delay, so the clock must pass it
        // first.
        selka.advance(VXDeviceManager::kAnnouncementDelayMs);
        if (c.message[0] != '\0') selka.advance(7000, 500);
        // The returned device says it switched until the run goes on with it.
        const QByteArray accepted = upgradeReply(1, {0x20});
        // The switch looks for its device's leaving every 100 ms: a worker that began such a look
        // after the clock last moved sees the device gone only when the clock moves on. It moves
        // by looks while the worker waits, well inside the switch's 7 s.
        const std::int64_t looksUntil = selka.world.clock->nowMs() + 4000;
        ASSERT_TRUE(selka.runUntil([&] {
            // Sent again on each pass, because a single report could come while the run is not yet
            // listening. The first write shows that the run has accepted the device, and the
            // reports stop.
            if (!ended(log) && selka.device->writes().empty()) selka.device->sendInputReport(accepted);
            // Passed over, the run waits on until its time is up.
            if ((c.message[0] != '\0' || selka.world.clock->nowMs() < looksUntil) && selka.pausing())
                selka.world.clock->advanceMs(100);
            return ended(log) || !selka.device->writes().empty();
        }));
        // From here on no step depends on the exact time, so the clock may run by itself.
        selka.autoAdvance();
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        if (c.message[0] == '\0') {
            EXPECT_TRUE(log.results[0].succeeded()) << message().toStdString();
            EXPECT_EQ(device.image(kCpType), cp);
        } else {
            const QStringList endings = QString::fromLatin1(c.message).split(QLatin1Char('|'));
            EXPECT_TRUE(std::any_of(endings.begin(), endings.end(), [&](const QString& ending) {
                return message().startsWith(ending);
            })) << message().toStdString();
            EXPECT_TRUE(selka.device->writes().empty()); // nothing went to the stranger
        }
    }
}

// Up to the switch the device still has its old firmware untouched, so the run can be dropped;
// once pieces of an image are on their way, cancel() is refused and the run goes on to its normal
// end.
TEST_F(SpeakerphoneBlockFlasherTest, OnlyTheSwitchMayBeCancelled)
{
    {
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        device.holdAt = BlockDevice::Hold::Switch;
        firmware::UpdateRun run = start(selka, flasher());
        ASSERT_TRUE(selka.runUntil([&] { return !selka.device->writes().empty(); }));
        EXPECT_TRUE(run.cancel());
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        EXPECT_EQ(log.results[0].outcome, Outcome::Cancelled);
        // The switch is the one write: after the cancel nothing more is sent.
        EXPECT_EQ(selka.device->writes().size(), 1u);
    }
    log = {};
    {
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        firmware::UpdateRun run = start(selka, flasher());
        ASSERT_TRUE(selka.runUntil([&] { return device.piecesTaken() > 0; }));
        EXPECT_FALSE(run.cancel()); // half an image is not left behind on request
        selka.autoAdvance();
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        EXPECT_TRUE(log.results[0].succeeded()) << message().toStdString();
    }
}

TEST_F(SpeakerphoneBlockFlasherTest, FilesThatCannotBeFlashedAreRefusedBeforeAnyWrite)
{
    struct Case {
        const char* name;
        QString apPath;
        QString cpPath;
        firmware::ImageRequirements cpImage;
        const char* message;
    };
    // Serves as the good file on both sides, since these runs end before the contents matter to a
    // device.
    const QString good = files.write(ap);
    // The MD5 the firmware description gives for the CP image, and one of another model's image.
    auto md5 = [](const QByteArray& bytes) {
        firmware::ImageRequirements image;
        image.md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        return image;
    };
    // The first two files fail without any requirement. The cut one has 5000 of 8192 bytes, so its
    // MD5 differs from that of the whole image; the last is whole but is held against the MD5 of
    // other bytes.
    const Case cases[] = {
        {"AP image missing", files.missing(), good, {}, "check (files): "},
        {"CP image empty", good, files.write({}), {}, "check (files): "},
        {"CP image cut short", good, files.write(cp.left(5000)), md5(cp), "check (files): "},
        {"CP image of another model", good, files.write(cp), md5("another model"), "check (files): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        Selka selka(kSelkaPlus);
        BlockDevice device(*selka.device);
        device.clock = selka.world.clock;
        selka.autoAdvance();
        firmware::UpdateRun run =
            start(selka, firmware::speakerphoneBlockFlasher(kSelkaPlus, c.apPath, c.cpPath, {}, c.cpImage));
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        EXPECT_TRUE(message().startsWith(QString::fromLatin1(c.message))) << message().toStdString();
        // Not even the switch was sent, so the device stays in its normal mode.
        EXPECT_TRUE(selka.device->writes().empty());
    }
}

// The simulator's own block upgrade (as the showcase plays it) through the real flasher: both
// images whole, block by block; a block whose bytes do not match its listed CRC is refused and the
// flasher sends it again, which the device then takes.
TEST_F(SpeakerphoneBlockFlasherTest, TheSimulatorTakesBothImagesBlockByBlock)
{
    for (bool spoilFirstBlock : {false, true}) {
        SCOPED_TRACE(spoilFirstBlock ? "the first AP block arrives spoilt once" : "every block sound");
        log = RunLog{};
        Selka selka(kSelkaPlus);
        sim::SimSpeakerphone& device = *selka.device;
        device.setTakesBlocks(true);
        int pieces = 0;
        if (spoilFirstBlock) {
            // The first piece on the wire carries other bytes than the file's (a transfer fault).
            device.respond(8, 3, kApType, [&device, &pieces](const sim::SimRequest& request) {
                // Counted over the whole run, so only the very first piece is changed and the
                // repeat of its block arrives intact.
                ++pieces;
                sim::SimRequest spoilt = request;
                // The data of a piece begins at byte 9, after the header. XOR with a value other
                // than 0 changes the byte whatever it was, so the block cannot match its CRC.
                if (pieces == 1) spoilt.bytes[9] = static_cast<char>(spoilt.bytes[9] ^ 0x5A);
                return device.handle(spoilt);
            });
        }
        selka.autoAdvance();
        firmware::UpdateRun run = start(selka, flasher());
        ASSERT_TRUE(selka.runUntil([&] { return ended(log); }));
        ASSERT_TRUE(log.results[0].succeeded()) << message().toStdString();
        // The spoilt block must not show up here, neither in place of the good one nor in addition
        // to it.
        EXPECT_EQ(device.acceptedBlocks(kApType), ap);
        EXPECT_EQ(device.acceptedBlocks(kCpType), cp);
        EXPECT_TRUE(device.usbPartComplete());
        EXPECT_EQ(device.crcList(1), crcsOf(ap));
        EXPECT_EQ(device.crcList(3), crcsOf(cp));
        // The refusal leaves one entry in the simulator's errors, which proves that the spoilt
        // block was really noticed.
        EXPECT_EQ(device.firmwareErrors().size(), spoilFirstBlock ? 1 : 0)
            << device.firmwareErrors().join(u'\n').toStdString();
    }
}

} // namespace
