#include "devices/headset/HeadsetCrc32.h"
#include "devices/headset/VXESHeadsDevice.h"

#include "devices/report/ByteOrder.h"
#include "support/sim/headset/SimHeadset.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFiles.h"
#include "support/sim/report/RecordingDelegate.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::bytesOf;

namespace {

using Rig = sim::FamilyRig<sim::SimHeadset, VXESHeadsDevice>;

// Clears `upgrading` from the progress callback of the n-th packet, as an upgrade view that is
// closed in the middle of a transfer does.
class StoppingView : public sim::RecordingDelegate {
public:
    StoppingView(VXESHeadsDevice& device, int stopAt) : device_(device), stopAt_(stopAt) {}
    void upgradeProgress(int percent) override
    {
        RecordingDelegate::upgradeProgress(percent);
        if (static_cast<int>(progress().size()) == stopAt_) device_.setUpgrading(false);
    }

private:
    VXESHeadsDevice& device_;
    int stopAt_;
};

} // namespace

TEST(HeadsetOneFile, StreamsThirtyTwoBytePiecesWithTheirChecksums)
{
    sim::FirmwareFiles files;
    Rig rig(87);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    rig.record->setUpgrading(true);
    const QByteArray contents = sim::patternBytes(33, 4);
    const QString path = files.write(contents);
    ASSERT_EQ(rig.record->writeToUpgradeBegin(), 0);
    ASSERT_EQ(rig.record->writeToUpgradeFile(path), 0);
    ASSERT_EQ(rig.record->writeToUpgradeEnd(path), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], bytesOf({8, 3, 1}, 64));
    EXPECT_EQ(written[1].left(9), bytesOf({8, 3, 0, 0, 0, 0, 0, 0, 32}));
    EXPECT_EQ(written[2].left(10), bytesOf({8, 3, 0, 0, 0, 0, 1, 0, 1, contents[32]}));
    EXPECT_EQ(written[2].mid(43), QByteArray(21, '\0')); // nothing after the CRC
    EXPECT_EQ(written[3], bytesOf({8, 3, 5, 0, 0, 4, 4, 0, 0, 0, 33}, 64));
    EXPECT_EQ(page.progress(), (std::vector<int>{96, 100}));
    EXPECT_EQ(rig.device->oneFile().errors(), QStringList());
    EXPECT_EQ(rig.device->oneFile().bytes(), contents);
    EXPECT_EQ(rig.device->announcedLength(), 33u);
}

TEST(HeadsetOneFile, ClearingUpgradingStopsAfterThePacketInFlight)
{
    sim::FirmwareFiles files;
    Rig rig(87);
    StoppingView view(*rig.record, 2);
    rig.record->setHidDeviceDelegate(&view);
    rig.record->setUpgrading(true);
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.write(sim::patternBytes(32 * 10))), 0);
    EXPECT_EQ(rig.device->writes().size(), 2u);

    rig.device->clearWrites();
    rig.record->setUpgrading(false);
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.write(sim::patternBytes(64))), -1); // nothing sent
    EXPECT_TRUE(rig.device->writes().empty());
}

TEST(HeadsetOneFile, MissingFilesAndFailures)
{
    sim::FirmwareFiles files;
    Rig rig(87);
    rig.record->setUpgrading(true);
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.missing()), -1);
    EXPECT_EQ(rig.record->writeToUpgradeEnd(files.missing()), -1);
    EXPECT_TRUE(rig.device->writes().empty());
    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeToUpgradeFile(files.write(sim::patternBytes(200))), -1);
    EXPECT_EQ(rig.device->writes().size(), 2u);
}

TEST(HeadsetTwoFile, InformationPacketDescribesBothFiles)
{
    sim::FirmwareFiles files;
    Rig rig(88, 64);
    const QByteArray body = sim::patternBytes(3000, 1);
    const QByteArray file1 = QByteArray(1052, 'H') + body + bytesOf({0xA1, 0xA2, 0xA3, 0xA4});
    const QByteArray file2 = sim::patternBytes(20480, 2) + bytesOf({0xB1, 0xB2, 0xB3, 0xB4});
    const QString path1 = files.write(file1);
    const QString path2 = files.write(file2);
    EXPECT_EQ(rig.record->getES21File1CRC32(path1), utils_crc32(0, body));
    ASSERT_EQ(rig.record->writeToUpgradeBegin(1, path1), 0);
    ASSERT_EQ(rig.record->writeToUpgradeFile1InfoWithPath1(path1, path2), 0);

    const QByteArray packet = rig.written().back();
    QByteArray expected = bytesOf({8, 3, 2, 0, 0, 0, 0, 0, 24});
    expected += report::be32(file1.size()) + report::be32(utils_crc32(0, body)) + bytesOf({0xA1, 0xA2, 0xA3, 0xA4});
    expected += report::be32(file2.size()) + report::be32(5) + bytesOf({0xB1, 0xB2, 0xB3, 0xB4});
    EXPECT_EQ(packet.left(33), expected);
    EXPECT_EQ(packet.mid(35), QByteArray(29, '\0'));
    EXPECT_EQ(rig.device->errors(), QStringList()); // the CRC at 33-34 checks out
    ASSERT_TRUE(rig.device->information().has_value());
    EXPECT_EQ(rig.device->information()->pieces2, 5u);
}

TEST(HeadsetTwoFile, HeadOnlyFileHasCrcZeroAndShorterFilesAreRefused)
{
    sim::FirmwareFiles files;
    Rig rig(88, 64);
    EXPECT_EQ(rig.record->getES21File1CRC32(files.write(QByteArray(1056, 'x'))), 0u);
    EXPECT_EQ(rig.record->getES21File1CRC32(files.write(QByteArray(1055, 'x'))), 0xFFFFFFFFu);
    EXPECT_EQ(rig.record->getES21File1CRC32(files.missing()), 0xFFFFFFFFu);
    const QString file2 = files.write(QByteArray(100, 'y'));
    EXPECT_EQ(rig.record->writeToUpgradeFile1InfoWithPath1(files.write(QByteArray(1055, 'x')), file2), -1);
    EXPECT_EQ(rig.record->writeToUpgradeFile1InfoWithPath1(files.write(QByteArray(2000, 'x')), files.missing()), -1);
    EXPECT_EQ(rig.record->writeToUpgradeFile1InfoWithPath1(files.write(QByteArray(2000, 'x')), files.write("abc")), -1);
    EXPECT_TRUE(rig.device->writes().empty());
}

TEST(HeadsetTwoFile, File2TablesListEveryFourKilobytePiece)
{
    struct Case {
        int bodyBytes;
        std::vector<std::vector<std::pair<int, int>>> tables; // (index, length) per entry
    };
    const Case cases[] = {
        {20480, {{{0, 4096}, {1, 4096}, {2, 4096}, {3, 4096}}, {{4, 4096}}}},
        {12288, {{{0, 4096}, {1, 4096}, {2, 4096}}}},
        {5000, {{{0, 4096}, {1, 904}}}},
    };
    for (const Case& c : cases) {
        sim::FirmwareFiles files;
        Rig rig(88, 64);
        const QByteArray body = sim::patternBytes(c.bodyBytes, 3);
        ASSERT_EQ(rig.record->writeToUpgradeBeginFile2WithPath(files.write(body + "TAIL")), 0) << c.bodyBytes;
        const auto tables = rig.device->tables();
        ASSERT_EQ(tables.size(), c.tables.size()) << c.bodyBytes;
        for (std::size_t t = 0; t < tables.size(); ++t) {
            ASSERT_EQ(tables[t].size(), c.tables[t].size()) << c.bodyBytes;
            for (std::size_t e = 0; e < tables[t].size(); ++e) {
                const auto [index, length] = c.tables[t][e];
                EXPECT_EQ(tables[t][e].index, index);
                EXPECT_EQ(tables[t][e].length, static_cast<std::uint32_t>(length));
                EXPECT_EQ(tables[t][e].crc, utils_crc32(0, body.mid(index * 4096, length)));
            }
        }
        EXPECT_EQ(rig.device->errors(), QStringList()) << c.bodyBytes;
        for (const auto& write : rig.device->writes()) EXPECT_EQ(write.bytes.mid(7, 2), bytesOf({0, 40}));
    }
    sim::FirmwareFiles files;
    Rig rig(88, 64);
    EXPECT_EQ(rig.record->writeToUpgradeBeginFile2WithPath(files.missing()), -1);
}

TEST(HeadsetTwoFile, DataStreamGoesIn53BytePiecesUnderTheCallersCommand)
{
    sim::FirmwareFiles files;
    Rig rig(88, 64);
    sim::RecordingDelegate page;
    rig.record->setHidDeviceDelegate(&page);
    ASSERT_EQ(rig.record->writeToUpgradeBegin(1, files.write(QByteArray(2000, 'x'))), 0);
    const QByteArray contents = sim::patternBytes(120, 5);
    EXPECT_FALSE(rig.record->upgrading());
    ASSERT_EQ(rig.record->writeToUpgradeES25File(files.write(contents), 4), 0);
    EXPECT_TRUE(rig.record->upgrading()); // the view clears it when the upgrade ends
    EXPECT_EQ(rig.device->dataStream(4).lengths(), (std::vector<int>{53, 53, 14}));
    EXPECT_EQ(rig.device->dataStream(4).bytes(), contents);
    EXPECT_EQ(rig.device->dataStream(4).errors(), QStringList());
    EXPECT_EQ(page.progress(), (std::vector<int>{44, 88, 100}));
    EXPECT_EQ(rig.record->writeToUpgradeES25File(files.missing(), 5), -1);
}
