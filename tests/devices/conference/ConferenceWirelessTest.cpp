#include "devices/conference/VXKJ1Device.h"

#include "platform/core/Clock.h"
#include "support/StderrCapture.h"
#include "support/sim/conference/SimConferenceCamera.h"
#include "support/sim/report/FamilyRig.h"
#include "support/sim/report/FirmwareFileTest.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

#include <functional>

using sim::bytesOf;
using sim::frame;

namespace {

using Rig = sim::FamilyRig<sim::SimConferenceCamera, VXKJ1Device>;

QByteArray withText(std::initializer_list<int> head, const char* text)
{
    QByteArray bytes = bytesOf(head);
    bytes.append(text);
    bytes.append(QByteArray(32 - bytes.size(), '\0'));
    return bytes;
}

class ConferenceWireless : public sim::FirmwareFileTest {};

struct Case {
    const char* name;
    std::function<int(VXKJ1Device&)> send;
    QByteArray expected; // empty: refused with -1 and nothing written
};

} // namespace

TEST_F(ConferenceWireless, CommandsGoOutExactlyAndOverlongTextIsRefused)
{
    const QString file70000 = writeFile(QByteArray(70000, 'f'));
    const Case cases[] = {
        {"get wifi", [](auto& d) { return d.writeToGetWIFIMes(); }, frame({7, 12, 1})},
        {"get device list", [](auto& d) { return d.writeToGetDeviceList(); }, frame({7, 12, 16})},
        {"get AP mode", [](auto& d) { return d.writeToGetAPMode(); }, frame({7, 11, 9})},
        {"get device name", [](auto& d) { return d.writeToGetDeviceName(); }, frame({7, 11, 18})},
        {"upgrade complete", [](auto& d) { return d.writeToGetUpgradeComplete(); }, frame({7, 3, 3})},
        {"upgrade mode", [](auto& d) { return d.writeToGetUpgradeMode(); }, frame({7, 3, 7})},
        {"get upgrade id", [](auto& d) { return d.writeToGetUpgradeID(); }, frame({7, 3, 11})},
        {"set AP mode", [](auto& d) { return d.writeToSetAPMode(0x102); }, frame({7, 11, 10, 0, 0, 0, 0, 2})},
        {"notice", [](auto& d) { return d.writeToNoticeDevice(0x1FF); }, frame({7, 0xF0, 0, 0, 0, 1, 1, 0xFF})},
        {"mac address 12", [](auto& d) { return d.writeToGetDeviceMacAddr(QStringLiteral("AABBCCDDEEFF")); },
         withText({7, 12, 2, 0, 0, 13, 13, 12}, "AABBCCDDEEFF")},
        {"mac address 24", [](auto& d) { return d.writeToGetDeviceMacAddr(QString(24, QLatin1Char('a'))); },
         withText({7, 12, 2, 0, 0, 25, 25, 24}, "aaaaaaaaaaaaaaaaaaaaaaaa")},
        {"mac address 25", [](auto& d) { return d.writeToGetDeviceMacAddr(QString(25, QLatin1Char('a'))); }, {}},
        {"disconnect 17", [](auto& d) { return d.writeToSetDisconnect(QStringLiteral("AA:BB:CC:DD:EE:FF")); },
         withText({7, 12, 18, 0, 0, 19, 19, 1, 17}, "AA:BB:CC:DD:EE:FF")},
        {"disconnect 23", [](auto& d) { return d.writeToSetDisconnect(QString(23, QLatin1Char('d'))); },
         withText({7, 12, 18, 0, 0, 25, 25, 1, 23}, "ddddddddddddddddddddddd")},
        {"disconnect 30", [](auto& d) { return d.writeToSetDisconnect(QString(30, QLatin1Char('d'))); }, {}},
        {"QLX view", [](auto& d) { return d.writeToSetQLXView(true, QStringLiteral("0A1B2C3D4E5F")); },
         frame({7, 12, 3, 0, 0, 7, 7, 1, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F})},
        {"QLX view bad address", [](auto& d) { return d.writeToSetQLXView(true, QStringLiteral("0A1B2C3D4E5G")); }, {}},
        {"QLX view short address", [](auto& d) { return d.writeToSetQLXView(false, QStringLiteral("0A1B")); }, {}},
        {"QLX status", [](auto& d) { return d.writeToGetQLXAllStatus(QStringLiteral("0a1b2c3d4e5f")); },
         frame({7, 12, 34, 0, 0, 6, 6, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F})},
        {"QLX control",
         [](auto& d) { return d.writeToSetControlQLX(QStringLiteral("0A1B2C3D4E5F"), QStringLiteral("010203")); },
         frame({7, 12, 33, 0, 0, 12, 12, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 1, 2, 3})},
        {"QLX control 19 bytes",
         [](auto& d) { return d.writeToSetControlQLX(QStringLiteral("0A1B2C3D4E5F"), QString(38, QLatin1Char('1'))); },
         bytesOf({7, 12, 33, 0, 0, 44, 44, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}) + QByteArray(19, '\x11')},
        {"QLX control 20 bytes",
         [](auto& d) { return d.writeToSetControlQLX(QStringLiteral("0A1B2C3D4E5F"), QString(40, QLatin1Char('1'))); },
         {}},
        {"QLX control odd digits",
         [](auto& d) { return d.writeToSetControlQLX(QStringLiteral("0A1B2C3D4E5F"), QStringLiteral("012")); },
         {}},
        {"MD5", [](auto& d) { return d.writeToSendMD5(QStringLiteral("00112233445566778899aabbccddeeff")); },
         frame({7,    3,    9,    0,    0,    16,   16,   0x00, 0x11, 0x22, 0x33, 0x44,
                0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})},
        {"MD5 short", [](auto& d) { return d.writeToSendMD5(QStringLiteral("0011")); }, {}},
        {"set upgrade id", [](auto& d) { return d.writeToSetUpgradeID(0x01020304); },
         frame({7, 3, 10, 0, 0, 4, 4, 1, 2, 3, 4})},
        {"download status", [](auto& d) { return d.writeToSetDownloadStatus(1); }, frame({7, 3, 6, 0, 1, 1, 1, 1})},
        {"upgrade begin", [&](auto& d) { return d.writeToUpgradeBegin(file70000, 1); },
         frame({7, 3, 1, 0, 0, 5, 5, 1, 0x00, 0x01, 0x11, 0x70})},
        {"upgrade end", [&](auto& d) { return d.writeToUpgradeEnd(file70000, 1); },
         frame({7, 3, 5, 0, 0, 4, 4, 0x00, 0x01, 0x11, 0x70, 0x01})},
    };
    for (const Case& c : cases) {
        Rig rig;
        const int result = c.send(*rig.record);
        const auto writes = rig.device->writes();
        if (c.expected.isEmpty()) {
            EXPECT_EQ(result, -1) << c.name;
            EXPECT_TRUE(writes.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(result, 0) << c.name;
        ASSERT_EQ(writes.size(), 1u) << c.name;
        EXPECT_EQ(writes[0].bytes.toHex(' '), c.expected.toHex(' ')) << c.name;
    }
}

TEST_F(ConferenceWireless, WifiMessageTravelsInTwoReports)
{
    Rig rig;
    ASSERT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word")), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0],
              withText({7, 11, 6, 0, 0, 26, 25, 1, 0x45, 0x45, 0x45, 0x45, 0x45, 0x45, 9, 8}, "QLX-12345pa55wor"));
    EXPECT_EQ(written[1], frame({7, 11, 6, 1, 0, 26, 1, 'd'}));
    EXPECT_EQ(rig.device->wifiErrors(), QStringList());
    EXPECT_EQ(rig.device->receivedWifiName(), QByteArray("QLX-12345"));
    EXPECT_EQ(rig.device->receivedWifiPassword(), QByteArray("pa55word"));
}

TEST_F(ConferenceWireless, WifiFieldsArePaddedOrRefused)
{
    Rig rig;
    ASSERT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX"), QStringLiteral("pw")), 0);
    EXPECT_EQ(rig.device->receivedWifiName(), QByteArray("QLX\0\0\0\0\0\0", 9));
    EXPECT_EQ(rig.device->receivedWifiPassword(), QByteArray("pw\0\0\0\0\0\0", 8));
    rig.device->clearWrites();
    EXPECT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX-123456"), QStringLiteral("pa55word")), -1);
    EXPECT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word1")), -1);
    EXPECT_TRUE(rig.device->writes().empty());
}

TEST_F(ConferenceWireless, FailedFirstWifiReportSuppressesTheSecond)
{
    Rig rig;
    rig.device->failWrite(1);
    EXPECT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word")), -1);
    const auto writes = rig.device->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FALSE(writes[0].accepted);

    rig.device->clearWrites();
    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word")), -1);
    EXPECT_EQ(rig.device->writes().size(), 2u);
}

TEST_F(ConferenceWireless, WifiCredentialsNeverReachTheLog)
{
    Rig rig;
    testsupport::StderrCapture capture;
    rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word"));
    rig.record->writeToSetWIFIName(QStringLiteral("QLX-123456789"), QStringLiteral("secret-too-long"));
    rig.device->failWrite(1);
    rig.record->writeToSetWIFIName(QStringLiteral("QLX-12345"), QStringLiteral("pa55word"));
    const std::string text = capture.text();
    for (const char* secret : {"QLX-12345", "pa55wor", "secret", "51 4c 58", "514c58", "70613535"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(ConferenceWireless, DongleFileGoesInPacedChecksummedChunks)
{
    Rig rig;
    const QByteArray contents = sim::patternBytes(33, 3);
    ASSERT_EQ(rig.record->writeToDongleFile(writeFile(contents)), 0);
    const auto written = rig.written();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].left(12), bytesOf({8, 3, 1, 0, 0, 0, 0, 0, 19, 0xFF, 2, 16}));
    EXPECT_EQ(written[1].left(12), bytesOf({8, 3, 1, 0, 0, 0, 1, 0, 19, 0xFF, 2, 16}));
    EXPECT_EQ(written[2].left(13), bytesOf({8, 3, 1, 0, 0, 0, 2, 0, 4, 0xFF, 2, 1, contents[32]}));
    for (const QByteArray& chunk : written) EXPECT_EQ(chunk.size(), 64);
    EXPECT_EQ(rig.device->dongleFile().errors(), QStringList());
    EXPECT_EQ(rig.device->dongleFile().bytes(), contents);
    EXPECT_EQ(clock->sleptMs(), 15);
}

TEST_F(ConferenceWireless, DongleFileEdgeCases)
{
    Rig rig;
    EXPECT_EQ(rig.record->writeToDongleFile(files.missing()), -1);
    EXPECT_EQ(rig.record->writeToDongleFile(writeFile({})), 0); // nothing to send
    EXPECT_TRUE(rig.device->writes().empty());

    rig.device->failWrite(2);
    EXPECT_EQ(rig.record->writeToDongleFile(writeFile(sim::patternBytes(64))), -1);
    EXPECT_EQ(rig.device->writes().size(), 2u);
}

TEST_F(ConferenceWireless, DongleUpgradeAgainstTheCamera)
{
    Rig rig;
    const QByteArray contents = sim::patternBytes(100, 9);
    const QString path = writeFile(contents);
    ASSERT_EQ(rig.record->writeToSetDownloadStatus(1), 0);
    ASSERT_EQ(rig.record->writeToUpgradeBegin(path, 1), 0);
    ASSERT_EQ(rig.record->writeToDongleFile(path), 0);
    ASSERT_EQ(rig.record->writeToUpgradeEnd(path, 1), 0);
    EXPECT_EQ(rig.device->downloadStatus(), 1);
    const auto announced = rig.device->announcements();
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0].length, 100u);
    EXPECT_EQ(announced[1].mode, 1);
    EXPECT_EQ(rig.device->dongleFile().bytes(), contents);
}
