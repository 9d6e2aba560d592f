#include "devices/webcam/VXWSeriesDevice.h"

#include "devices/report/ByteOrder.h"
#include "platform/core/Clock.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"
#include "support/sim/webcam/SimWebcam.h"

#include <gtest/gtest.h>

namespace {

using Rig = sim::FamilyRig<sim::SimWebcam, VXWSeriesDevice>;

class WebcamFirmware : public sim::FirmwareFileTest {};

} // namespace

TEST_F(WebcamFirmware, StreamsChecksummedChunksWithProgressBeforeEachWrite)
{
    struct Case {
        int fileBytes;
        std::vector<int> chunkLengths;
        std::vector<int> progress;
    };
    const Case cases[] = {
        {1, {1}, {100}},
        {117, {117}, {100}},
        {118, {117, 1}, {99, 100}},
        {351, {117, 117, 117}, {33, 66, 100}},
    };
    for (const Case& c : cases) {
        Rig rig(1);
        sim::RecordingDelegate page;
        rig.record->setHidDeviceDelegate(&page);
        const QByteArray contents = sim::patternBytes(c.fileBytes);
        EXPECT_EQ(rig.record->writeToOTAFile(writeFile(contents)), 0) << c.fileBytes;

        EXPECT_EQ(rig.device->firmware().errors(), QStringList()) << c.fileBytes;
        EXPECT_EQ(rig.device->firmware().bytes(), contents) << c.fileBytes;
        EXPECT_EQ(rig.device->firmware().lengths(), c.chunkLengths) << c.fileBytes;
        EXPECT_EQ(page.progress(), c.progress) << c.fileBytes;
        for (const auto& write : rig.device->writes()) {
            EXPECT_EQ(write.kind, platform::HidReportKind::Output);
            ASSERT_EQ(write.bytes.size(), 128);
            EXPECT_EQ(write.bytes.left(3), sim::bytesOf({8, 3, 0}));
        }
    }
}

TEST_F(WebcamFirmware, ShortLastChunkIsZeroFilledUnderItsChecksum)
{
    Rig rig(1);
    const QByteArray contents = sim::patternBytes(118, 5);
    ASSERT_EQ(rig.record->writeToOTAFile(writeFile(contents)), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 2u);
    const QByteArray& last = written[1];
    EXPECT_EQ(last.mid(3, 6), sim::bytesOf({0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(static_cast<std::uint8_t>(last[9]), static_cast<std::uint8_t>(contents[117]));
    EXPECT_EQ(last.mid(10, 116), QByteArray(116, '\0'));
    EXPECT_EQ(report::readBe16(last, 126), report::crc16(QByteArrayView(last).first(126), report::Crc16Kind::Usb));
}

TEST_F(WebcamFirmware, MissingOrEmptyFileSendsNothingAndPostsNoProgress)
{
    Rig rig(1);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    EXPECT_EQ(rig.record->writeToOTAFile(files.missing()), -1);
    EXPECT_EQ(rig.record->writeToOTAFile(writeFile({})), -1);
    EXPECT_EQ(rig.record->writeToOTAFile(files.folder()), -1); // a folder is no firmware
    EXPECT_TRUE(rig.device->writes().empty());
    EXPECT_TRUE(page.progress().empty());
}

TEST_F(WebcamFirmware, OnlyTheTwoPacedModelsWaitBetweenChunks)
{
    for (std::uint64_t type : {21u, 22u, 1u, 26u}) {
        Rig rig(type);
        const std::int64_t before = clock->sleptMs();
        ASSERT_EQ(rig.record->writeToOTAFile(writeFile(sim::patternBytes(117 * 3))), 0);
        const std::int64_t paced = (type == 21 || type == 22) ? 3 * 8 : 0;
        EXPECT_EQ(clock->sleptMs() - before, paced) << type;
    }
}

TEST_F(WebcamFirmware, StopsAtTheFirstFailedWrite)
{
    Rig rig(21);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeToOTAFile(writeFile(sim::patternBytes(117 * 4))), -1);
    const auto writes = rig.device->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_FALSE(writes[1].accepted);
    EXPECT_EQ(page.progress(), (std::vector<int>{25, 50})); // the failed chunk's progress stands
    EXPECT_EQ(rig.device->firmware().packets(), 1);
}

TEST_F(WebcamFirmware, RecordWithoutHandleReportsTheFirstChunkAndFails)
{
    VXWSeriesDevice record;
    sim::RecordingDelegate page;
    record.setHidDeviceDelegate(&page);
    EXPECT_EQ(record.writeToOTAFile(writeFile(sim::patternBytes(300))), -1);
    EXPECT_EQ(page.progress(), (std::vector<int>{39}));
}

TEST_F(WebcamFirmware, WholeUpgradeAgainstTheCamera)
{
    Rig rig(1);
    sim::RecordingDelegate view;
    rig.record->setHidDeviceDelegate(&view);
    const QString path = writeFile(sim::patternBytes(1000));
    ASSERT_EQ(rig.record->writeToOTABegin(), 0);
    ASSERT_EQ(rig.record->writeToOTAFile(path), 0);
    ASSERT_EQ(rig.record->writeToOTAEnd(path), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.reports().size() == 3; }))
        << view.reports().size() << " " << rig.device->firmware().errors().join(";").toStdString();
    const auto reports = view.reports();
    EXPECT_EQ(reports[0].left(8), sim::bytesOf({7, 3, 1, 0, 0, 1, 1, 0x20}));
    EXPECT_EQ(reports[1].left(8), sim::bytesOf({7, 3, 5, 0, 0, 1, 1, 0x20}));
    EXPECT_EQ(reports[2].left(8), sim::bytesOf({7, 3, 3, 0, 0, 1, 1, 0x20}));
    EXPECT_EQ(rig.device->announcedLength(), 1000u);

    // A scripted failure of the end report reaches the view as it is.
    rig.device->setUpgradeStatus(5, 0x21);
    rig.device->dropReplies(3, 3);
    ASSERT_EQ(rig.record->writeToOTAEnd(path), 0);
    ASSERT_TRUE(testsupport::processEventsUntil([&] { return view.reports().size() >= 4; }));
    testsupport::processPendingEvents();
    ASSERT_EQ(view.reports().size(), 4u); // the completion report was held back
    EXPECT_EQ(view.reports()[3].left(8), sim::bytesOf({7, 3, 5, 0, 0, 1, 1, 0x21}));
}
