/*
 * Sends firmware files through the transfer methods of VXSPKDevice and checks what the simulated
 * speakerphone puts together from the reports. The methods cover a stream of the whole file,
 * single slices, lists of block checksums, blocks of 4096 bytes and the closing report. Progress
 * is watched on two paths: single slices tell the upgrade delegate, while image blocks post a
 * notification that the fixture collects. Pauses are read from the test clock's count of slept
 * milliseconds, so the expected times are exact.
 */
#include "devices/speakerphone/VXSPKDevice.h"

#include "devices/core/ProductTable.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwarePacket.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/speakerphone/SimSpeakerphone.h"

#include <gtest/gtest.h>

#include <limits>

using platform::HidReportKind;
using sim::bytesOf;

namespace {

using Rig = sim::FamilyRig<sim::SimSpeakerphone, VXSPKDevice>;

// Collects the percentages posted as "updateProgress" during a test, in the order they arrive.
class SpeakerphoneFirmware : public sim::FirmwareFileTest {
protected:
    void SetUp() override
    {
        sim::FirmwareFileTest::SetUp();
        token = platform::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("updateProgress"),
            [this](const platform::Notification& n) { progress.push_back(n.userInfo.value("progress").toInt()); });
    }
    void TearDown() override
    {
        // The notification centre is shared and the observer holds a pointer to this fixture, so
        // it has to go before the fixture does; a later notification would otherwise write into a
        // destroyed object.
        platform::NotificationCenter::defaultCenter().removeObserver(token);
        sim::FirmwareFileTest::TearDown();
    }

    platform::NotificationCenter::Token token = 0;
    std::vector<int> progress;
};

} // namespace

TEST_F(SpeakerphoneFirmware, StreamGoesIn244BytePiecesWithTheirChecksums)
{
    // 244 bytes fill one packet exactly, 245 spill one byte into a second, and 1000 make four full
    // packets and one of 24.
    for (int size : {244, 245, 1000}) {
        Rig rig;
        const QByteArray contents = sim::patternBytes(size, size);
        const std::int64_t before = clock->sleptMs();
        EXPECT_EQ(rig.record->writeFile(writeFile(contents)), 0) << size;
        // Division rounded up: 245 gives 488 / 244 = 2, and 1000 gives 1243 / 244 = 5.
        const int packets = (size + 243) / 244;
        EXPECT_EQ(rig.device->stream().packets(), packets) << size;
        EXPECT_EQ(rig.device->stream().bytes(), contents) << size;
        EXPECT_EQ(rig.device->firmwareErrors(), QStringList()) << size;
        EXPECT_EQ(rig.device->stream().lengths().back(), size - 244 * (packets - 1)) << size;
        // The record sleeps 5 ms for each packet, the last one included, so 1000 bytes take 25 ms.
        EXPECT_EQ(clock->sleptMs() - before, 5 * packets) << size;
        for (const auto& write : rig.device->writes()) {
            EXPECT_EQ(write.kind, HidReportKind::Feature);
            // A report keeps its full 255 bytes even when the last piece of the file is shorter.
            EXPECT_EQ(write.bytes.size(), 255);
        }
    }
}

// Every speakerphone model of this record class streams its firmware in the report kind of the
// stream's shape (feature reports 8 of 255 bytes), whatever its type.
TEST_F(SpeakerphoneFirmware, EveryModelStreamsInTheShapesReportKind)
{
    const report::FirmwareStreamShape shape = VXSPKDevice::streamShape();
    const HidReportKind kind = shape.featureReport ? HidReportKind::Feature : HidReportKind::Output;
    int models = 0;
    for (const devices::ProductRow& row : devices::productTable()) {
        // Rows without a record class are skipped before the name is compared, as are those of
        // other record classes.
        if (row.recordClass == nullptr || QLatin1String(row.recordClass) != QLatin1String("VXSPKDevice")) {
            continue;
        }
        ++models;
        Rig rig(row.type, row.receiveLength);
        // 300 bytes make two packets, 244 and 56, so a full and a partly filled report are checked
        // for each model.
        EXPECT_EQ(rig.record->writeFile(writeFile(sim::patternBytes(300))), 0) << row.shortName;
        ASSERT_EQ(rig.device->writes().size(), 2u) << row.shortName;
        for (const auto& write : rig.device->writes()) {
            EXPECT_EQ(write.kind, kind) << row.shortName;
            EXPECT_EQ(write.bytes.size(), shape.packetSize) << row.shortName;
            EXPECT_EQ(static_cast<std::uint8_t>(write.bytes.at(0)), 8) << row.shortName;
        }
    }
    // Without this the test would pass with nothing checked if no row of the table named the
    // class.
    EXPECT_GT(models, 0);
}

TEST_F(SpeakerphoneFirmware, StreamRefusesMissingAndEmptyFilesAndStopsOnFailure)
{
    Rig rig;
    EXPECT_EQ(rig.record->writeFile(files.missing()), -1);
    EXPECT_EQ(rig.record->writeFile(writeFile({})), -1);
    EXPECT_TRUE(rig.device->writes().empty());
    // The file would take five packets. The refused files wrote nothing, so the second write is
    // this stream's second packet, and the stream must end there.
    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeFile(writeFile(sim::patternBytes(1000))), -1);
    EXPECT_EQ(rig.device->writes().size(), 2u);
}

TEST_F(SpeakerphoneFirmware, SinglePacketReportsProgressToTheUpgradeView)
{
    Rig rig;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceUpgradeDelegate(&view);
    const QByteArray contents = sim::patternBytes(400);
    const QString path = writeFile(contents);
    // Progress is the end of the slice against the file's size: 200 of 400 bytes is 50, and the
    // next slice reaches 100. The two refused calls further down report no progress, which leaves
    // three entries for five calls.
    EXPECT_EQ(rig.record->sendOTAFile(path, 0, 200, 0), 0);
    EXPECT_EQ(rig.record->sendOTAFile(path, 200, 200, 1), 0);
    EXPECT_EQ(rig.record->sendOTAFile(path, 0, 245, 7), -1); // more than one packet holds
    EXPECT_EQ(rig.record->sendOTAFile(files.missing(), 0, 10, 2), -1);
    EXPECT_EQ(rig.record->sendOTAFile(path, 390, 100, 8), 0); // only 10 bytes left; progress stops at 100
    EXPECT_EQ(view.progress(), (std::vector<int>{50, 100, 100}));
    // The packets are keyed by the sequence number given to sendOTAFile, so the last one is found
    // under 8 although just three were sent.
    const auto packets = rig.device->singlePackets();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets.at(0) + packets.at(1), contents);
    EXPECT_EQ(packets.at(8), contents.right(10));
    EXPECT_EQ(rig.device->firmwareErrors(), QStringList());
    const auto writes = rig.device->writes();
    // After byte 2 come the sequence number, 1, in four big-endian bytes and the slice's length,
    // 200, in two.
    EXPECT_EQ(writes[1].bytes.mid(2, 7), bytesOf({0, 0, 0, 0, 1, 0, 200}));
}

TEST_F(SpeakerphoneFirmware, ASlicePastTheEndOfASmallFileCountsAsDone)
{
    // The device names the slice it wants; however far past the end it asks, the progress is that of a
    // finished file and the packet carries what is left (nothing).
    Rig rig;
    sim::RecordingDelegate view;
    rig.record->setHidDeviceUpgradeDelegate(&view);
    const QString path = writeFile(sim::patternBytes(10));
    // The offsets run from the exact end of the file to the largest 64-bit value. For the last
    // two, adding the slice's 244 bytes would overflow, so the end of the slice must not be found
    // by a plain sum.
    const std::int64_t seeks[] = {10, 1'000'000'000'000LL, std::numeric_limits<std::int64_t>::max() - 100,
                                  std::numeric_limits<std::int64_t>::max()};
    std::uint32_t sequence = 0;
    // Each call gets its own sequence number, or the packets would share one key and could not be
    // counted.
    for (std::int64_t seek : seeks) EXPECT_EQ(rig.record->sendOTAFile(path, seek, 244, sequence++), 0) << seek;
    EXPECT_EQ(view.progress(), std::vector<int>(std::size(seeks), 100));
    const auto packets = rig.device->singlePackets();
    ASSERT_EQ(packets.size(), std::size(seeks));
    for (const auto& [number, bytes] : packets) EXPECT_TRUE(bytes.isEmpty()) << number;
}

TEST_F(SpeakerphoneFirmware, CrcListsCarry24ChecksumsPerReportWithASecondAfterEach)
{
    struct Case {
        int blocks;
        std::vector<int> lengths;
    };
    // A checksum takes two bytes, so 24 of them fill 48. The cases are one full report, one
    // checksum beyond it, and a single checksum.
    for (const Case& c : {Case{24, {48}}, Case{25, {48, 2}}, Case{1, {2}}}) {
        Rig rig;
        // The last block is just 100 bytes long, so its checksum has to cover a short block.
        const QByteArray contents = sim::patternBytes(4096 * (c.blocks - 1) + 100, c.blocks);
        const std::int64_t before = clock->sleptMs();
        EXPECT_EQ(rig.record->writeToSendFirmwareCRC(writeFile(contents), 1, c.blocks), 0) << c.blocks;
        const auto written = rig.written();
        ASSERT_EQ(written.size(), c.lengths.size()) << c.blocks;
        for (std::size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].left(3), bytesOf({8, 3, 1}));
            EXPECT_EQ(report::readBe32(written[i], 3), i);
            EXPECT_EQ(report::readBe16(written[i], 7), c.lengths[i]);
        }
        // The pause of a second follows a full report and not a partly filled one: the integer
        // division gives 1 for 24 and 25 blocks, and 0 for one block.
        EXPECT_EQ(clock->sleptMs() - before, 1000 * (c.blocks / 24)) << c.blocks;
        std::vector<std::uint16_t> expected;
        for (int b = 0; b < c.blocks; ++b)
            expected.push_back(report::crc16(contents.mid(b * 4096, 4096), report::Crc16Kind::Usb));
        EXPECT_EQ(rig.device->crcList(1), expected) << c.blocks;
    }
    Rig rig;
    EXPECT_EQ(rig.record->writeToSendFirmwareCRC(files.missing(), 3, 2), -1);
    EXPECT_EQ(rig.record->writeToSendFirmwareCRC(writeFile({}), 3, 0), 0); // nothing to list, no division
    rig.device->failWrite(1);
    // Thirty blocks need two reports. The single write counted below is the failed first one,
    // which also shows that the two calls before it sent nothing.
    EXPECT_EQ(rig.record->writeToSendFirmwareCRC(writeFile(sim::patternBytes(4096 * 30)), 3, 30), -1);
    EXPECT_EQ(rig.device->writes().size(), 1u);
}

TEST_F(SpeakerphoneFirmware, ImageBlocksGoIn48BytePiecesAndPostTheirProgress)
{
    Rig rig;
    const QByteArray contents = sim::patternBytes(4096 * 2 + 100, 1);
    const QString path = writeFile(contents);
    // The second argument is the number of blocks in the image. The record keeps it, and the
    // progress of the blocks is divided by it, so this message has to come first.
    ASSERT_EQ(rig.record->writeToSendFirewareMsg(contents.size(), 3, 0, 0), 0);
    EXPECT_EQ(rig.record->apCRCSize(), 3);

    // The return value is the next free sequence number. A block of 4096 bytes makes 85 pieces of
    // 48 and one of 16, so 10 + 86 gives 96, which the next call starts from.
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 0, 0, 10), 96);
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 0, 4096, 96), 182);
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 0, 8192, 182), 185);  // 100 bytes: 48, 48, 4
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 0, 12288, 185), 185); // past the end: nothing
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 100}));              // an offset past the end counts as done
    EXPECT_EQ(rig.device->image(2), contents);
    EXPECT_EQ(rig.device->firmwareErrors(), QStringList());

    const auto writes = rig.device->writes();
    // One information packet, two full blocks and the three pieces of the short one.
    ASSERT_EQ(writes.size(), 1u + 86 + 86 + 3);
    // The information packet is at index 0, so the first block's 86 pieces are at 1 to 86.
    EXPECT_EQ(writes[86].bytes.mid(7, 2), bytesOf({0, 16})); // the last piece of a full block
    EXPECT_EQ(writes.back().bytes.mid(7, 2), bytesOf({0, 4}));
    for (std::size_t i = 1; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].kind, HidReportKind::Feature);
        EXPECT_EQ(writes[i].bytes[2], 2);
    }
}

TEST_F(SpeakerphoneFirmware, ImageBlocksRetryEachPieceFiveTimes)
{
    Rig rig;
    const QString path = writeFile(sim::patternBytes(100));
    rig.device->failWrite(1); // the first try of the first piece
    // The retry repeats the same piece under the same number: 100 bytes still count as three
    // pieces, and the image below holds no byte twice.
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 2, 0, 0), 3);
    EXPECT_EQ(rig.device->image(4), sim::patternBytes(100));

    rig.device->setAllWritesFail(true);
    // Empties both lists, so that the counts below belong to the failing call alone.
    rig.device->clearWrites();
    progress.clear();
    EXPECT_EQ(rig.record->writeToSend4KFirmware(path, 2, 0, 3), -1);
    // Five tries of the first piece; once they have all failed, the second piece is not attempted.
    EXPECT_EQ(rig.device->writes().size(), 5u);
    EXPECT_EQ(progress, (std::vector<int>{0})); // no information packet: no block count to divide by

    EXPECT_EQ(rig.record->writeToSend4KFirmware(files.missing(), 2, 0, 3), -1);
    // A file that can't be read posts no progress, so the entry of the call before is still the
    // only one.
    EXPECT_EQ(progress.size(), 1u);
}

TEST_F(SpeakerphoneFirmware, FinishRefusesAMissingFile)
{
    Rig rig;
    // The closing report carries the file's size, so without a file there is nothing to send.
    EXPECT_EQ(rig.record->writeFinish(files.missing()), -1);
    EXPECT_TRUE(rig.device->writes().empty());
}
