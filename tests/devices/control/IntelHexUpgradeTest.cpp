#include "devices/control/IntelHexFile.h"
#include "devices/control/VXUSBControllerDevice.h"

#include "platform/core/Clock.h"
#include "support/sim/control/SimControlButton.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::bytesOf;

namespace {

using Rig = sim::FamilyRig<sim::SimControlButton, VXUSBControllerDevice>;

// A record line with its checksum computed.
QByteArray record(int address, int type, const QByteArray& data)
{
    QByteArray bytes = bytesOf({static_cast<int>(data.size()), (address >> 8) & 0xFF, address & 0xFF, type}) + data;
    std::uint8_t sum = 0;
    for (char c : bytes) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    bytes.append(static_cast<char>(static_cast<std::uint8_t>(0x100 - sum)));
    return ":" + bytes.toHex().toUpper();
}

const QByteArray kData16 = sim::patternBytes(16, 3);

// Extended address, a low data record (skipped), a data record at 0x1400, the end record.
QByteArray hexFile(const QByteArray& lineEnd, bool finalLineEnd = true)
{
    QByteArray file = record(0, 4, bytesOf({0, 0})) + lineEnd + record(0x13F0, 0, sim::patternBytes(16, 1)) + lineEnd +
                      record(0x1400, 0, kData16) + lineEnd + record(0, 1, {});
    if (finalLineEnd) file += lineEnd;
    return file;
}

class ControlButtonUpgrade : public sim::FirmwareFileTest {
protected:
    ControlButtonUpgrade() : sim::FirmwareFileTest(QStringLiteral("hex")) {}

    void SetUp() override
    {
        sim::FirmwareFileTest::SetUp();
        rig.record->setHidDeviceUpgradeDelegate(&view);
    }

    Rig rig{98};
    sim::RecordingDelegate view;
};

} // namespace

TEST_F(ControlButtonUpgrade, RecordsGoOnePerReportSkippingTheLowDataRecords)
{
    ASSERT_EQ(rig.record->writeToUpgradeFile(writeFile(hexFile("\r\n"))), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].left(14), bytesOf({8, 3, 0, 0, 0, 0, 0, 2, 0x00, 0x00, 4, 0, 0, 0xFA}));
    EXPECT_EQ(written[1].left(11), bytesOf({8, 3, 0, 0, 0, 0, 1, 0x10, 0x14, 0x00, 0x00}));
    EXPECT_EQ(written[1].mid(11, 16), kData16);
    EXPECT_EQ(written[1].mid(28), QByteArray(36, '\0'));
    EXPECT_EQ(written[2], bytesOf({8, 3, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0xFF}, 64));
    EXPECT_EQ(rig.device->errors(), QStringList());
    // Line 0, 2 and 3 of five pieces (the empty piece after the last line end counts).
    EXPECT_EQ(view.progress(), (std::vector<int>{0, 40, 60}));
    EXPECT_EQ(clock->sleptMs(), 16); // three pauses of 5.4088 ms
}

TEST_F(ControlButtonUpgrade, LineFeedOnlyAndMissingFinalLineEndAreAccepted)
{
    ASSERT_EQ(rig.record->writeToUpgradeFile(writeFile(hexFile("\n"))), 0);
    ASSERT_EQ(rig.record->writeToUpgradeFile(writeFile(hexFile("\r\n", false))), 0);
    const auto records = rig.device->records();
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[4].address, 0x1400);
    EXPECT_EQ(records[4].data, kData16);
    EXPECT_EQ(view.progress().back(), 75); // line 3 of four
}

TEST_F(ControlButtonUpgrade, MalformedFilesAreRefusedBeforeAnythingIsSent)
{
    QByteArray badChecksum = hexFile("\r\n");
    badChecksum.replace(record(0x1400, 0, kData16), record(0x1400, 0, kData16).chopped(2) + "00");
    const QByteArray longer = record(0x1400, 0, kData16).left(20) + "\r\n" + record(0, 1, {}) + "\r\n";
    const QByteArray blankInside =
        record(0x1400, 0, kData16) + "\r\n\r\n" + record(0x1410, 0, kData16) + "\r\n" + record(0, 1, {}) + "\r\n";
    const QByteArray noEnd = record(0x1400, 0, kData16) + "\r\n";
    const QByteArray noColon = record(0x1400, 0, kData16).mid(1) + "\r\n" + record(0, 1, {}) + "\r\n";
    const QByteArray tooLong = record(0x1400, 0, QByteArray(53, 'z')) + "\r\n" + record(0, 1, {}) + "\r\n";
    const QByteArray afterEnd = hexFile("\r\n") + record(0x1400, 0, kData16) + "\r\n";
    for (const QByteArray& contents :
         {badChecksum, longer, blankInside, noEnd, noColon, tooLong, afterEnd, QByteArray()})
        EXPECT_EQ(rig.record->writeToUpgradeFile(writeFile(contents)), -1) << contents.constData();
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.missing()), -1);
    EXPECT_TRUE(rig.device->writes().empty());
    EXPECT_TRUE(view.progress().empty());

    QString error;
    EXPECT_FALSE(IntelHexFile::parse(blankInside, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("blank line")));
    EXPECT_TRUE(IntelHexFile::parse(record(0x1400, 0, QByteArray(52, 'z')) + "\n" + record(0, 1, {})).has_value());
}

TEST_F(ControlButtonUpgrade, StopsAtTheFirstFailedWrite)
{
    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeToUpgradeFile(writeFile(hexFile("\r\n"))), -1);
    EXPECT_EQ(rig.device->writes().size(), 2u);
}

TEST_F(ControlButtonUpgrade, OversizedFileIsRefused)
{
    QByteArray big;
    const QByteArray line = record(0x1400, 0, kData16) + "\r\n";
    while (big.size() <= IntelHexFile::kMaxFileBytes) big += line;
    big += record(0, 1, {}) + "\r\n";
    EXPECT_EQ(rig.record->writeToUpgradeFile(writeFile(big)), -1);
    EXPECT_TRUE(rig.device->writes().empty());
}
