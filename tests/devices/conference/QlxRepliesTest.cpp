// The QLX camera's replies its page reads field by field: the relayed status packets, the name
// and version replies, and the serial number and version an identity packet carries.
#include "devices/command/DeviceValue.h"
#include "devices/conference/ConferenceSteps.h"
#include "devices/conference/QlxReplies.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

namespace {

using conference::QlxRange;
using conference::QlxStatus;
using sim::bytesOf;

// [7, 12, 0x22, packet, 0, 0, 0, data…], 32 bytes.
QByteArray status(int packet, const QByteArray& data)
{
    QByteArray report = bytesOf({7, 12, 0x22, packet, 0, 0, 0}) + data;
    return (report + QByteArray(32, '\0')).left(32);
}

TEST(QlxStatus, PacketsZeroAndOneCarryTheSettingsAndRanges)
{
    const auto zero = conference::decodeQlxStatus(
        status(0, bytesOf({1, 0, 1, 2, 1, 2, 0, 10, 0, 0, 0xFF, 0xC0, 0, 64, 0, 50, 0, 32, 0, 0, 0, 100, 0, 3, 0x01})));
    ASSERT_TRUE(zero.has_value());
    EXPECT_EQ(zero->kind, QlxStatus::Kind::Settings);
    EXPECT_TRUE(zero->horizontalFlip);
    EXPECT_FALSE(zero->verticalFlip);
    EXPECT_TRUE(zero->autoFlip);
    EXPECT_FALSE(zero->fiftyHertz); // 2 is 60 Hz
    EXPECT_TRUE(zero->autoWhiteBalance);
    EXPECT_TRUE(zero->autoPowerOn);
    EXPECT_EQ(zero->brightness, (QlxRange{10, 0, 0xFFC0, 64}));
    EXPECT_EQ(zero->contrast, (QlxRange{50, 32, 0, 100}));
    EXPECT_EQ(zero->sharpnessCurrent, 3);
    EXPECT_EQ(zero->sharpnessDefaultHigh, 1);

    const auto one = conference::decodeQlxStatus(
        status(1, bytesOf({0x02, 0,    0,    0,    7,    0,    64,   0,    60, 0,    0, 0, 128,
                           0x11, 0xF8, 0x11, 0xF8, 0x0A, 0xF0, 0x19, 0x64, 0,  0x82, 9, 6})));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->kind, QlxStatus::Kind::Ranges);
    EXPECT_EQ(one->sharpnessDefaultLow, 2);
    EXPECT_EQ(one->sharpnessMinimum, 0);
    EXPECT_EQ(one->sharpnessMaximum, 7);
    EXPECT_EQ(one->saturation, (QlxRange{64, 60, 0, 128}));
    EXPECT_EQ(one->whiteBalance, (QlxRange{4600, 4600, 2800, 6500}));
    EXPECT_EQ(one->productIdHigh, 0);
    EXPECT_EQ(one->productIdLow, 0x82);
    EXPECT_EQ(one->serialLength, 9);
    EXPECT_EQ(one->versionLength, 6);
}

TEST(QlxStatus, TheErrorMarkComesBeforeThePacketNumberAndShortReportsAreNoPackets)
{
    struct Case {
        const char* what;
        QByteArray report;
        std::optional<QlxStatus::Kind> kind;
    };
    const Case cases[] = {
        {"packet 0 marked", status(0, bytesOf({0x40})), QlxStatus::Kind::Error},
        {"packet 1 whose default low byte is 0x40", status(1, bytesOf({0x40})), QlxStatus::Kind::Error},
        {"packet 2 marked", status(2, bytesOf({0x40})), QlxStatus::Kind::Error},
        {"packet 7 is an identity packet", status(7, QByteArray("AB")), QlxStatus::Kind::Identity},
        {"31 bytes", status(0, {}).left(31), std::nullopt},
        {"another command", bytesOf({7, 12, 0x21, 0}, 32), std::nullopt},
        {"another group", bytesOf({7, 6, 0x22, 0}, 32), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto decoded = conference::decodeQlxStatus(c.report);
        EXPECT_EQ(decoded.has_value(), c.kind.has_value()) << c.what;
        if (decoded && c.kind) {
            EXPECT_EQ(decoded->kind, *c.kind) << c.what;
        }
    }
}

TEST(QlxStatus, TheIdentityPacketHoldsTheSerialNumberThenTheVersion)
{
    struct Case {
        const char* what;
        QByteArray identity;
        int serialLength;
        int versionLength;
        QString serial;
        QString version;
    };
    const QByteArray serialThenVersion = QByteArray("QLX000042") + bytesOf({1, 0, 2, 0, 0, 5});
    const Case cases[] = {
        {"nine characters and six digits", serialThenVersion, 9, 6, "QLX000042", "1.0.2/0.0.5"},
        {"nothing announced", serialThenVersion, 0, 0, "", ""},
        // Bytes of 16 or more give two digits each: the grouping counts digits.
        {"two-digit bytes", bytesOf({'S', 1, 16}), 1, 2, "S", "1.1.0"},
        // 25 bytes of serial number leave no room for the version.
        {"a serial number of 25", QByteArray(25, 'A'), 25, 6, QString(25, QLatin1Char('A')), ""},
        {"a serial number past the packet", QByteArray(25, 'B'), 40, 6, QString(25, QLatin1Char('B')), ""},
        {"a version cut at the packet's end", QByteArray(22, 'C') + bytesOf({1, 2, 3}), 22, 6,
         QString(22, QLatin1Char('C')), "1.2.3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(conference::qlxSerialNumber(c.identity, c.serialLength), c.serial) << c.what;
        EXPECT_EQ(conference::qlxVersion(c.identity, c.serialLength, c.versionLength), c.version) << c.what;
    }
}

TEST(QlxReplies, NameAndVersionStayInsideTheirReports)
{
    EXPECT_EQ(conference::qlxName(bytesOf({7, 11, 0x12, 0, 0, 0, 5, 'Q', 'L', 'X', '-', '1'}, 32)), "QLX-1");
    // A length past the report reads up to its end.
    EXPECT_EQ(conference::qlxName(bytesOf({7, 11, 0x12, 0, 0, 0, 200, 'A', 'B'})), "AB");
    EXPECT_EQ(conference::qlxName(bytesOf({7, 11, 0x12, 0, 0, 0, 2, 0xFF, 0xFE})), std::nullopt);
    EXPECT_EQ(conference::qlxName(bytesOf({7, 11, 0x12})), std::nullopt);

    // The version: the first part and the one kept after the row's six bytes (bytes 13 to 15).
    using firmware::conferencesteps::SecondVersionPart;
    using firmware::conferencesteps::versionText;
    const devices::FirmwareVersion whole{bytesOf({1, 0, 0x12, 0, 0, 0}), bytesOf({0, 0, 5})};
    EXPECT_EQ(versionText(whole, SecondVersionPart::Further), "1.0.12/0.0.5");
    const devices::FirmwareVersion cut{bytesOf({1, 0, 0x12, 0, 0, 0}), {}};
    EXPECT_EQ(versionText(cut, SecondVersionPart::Further), std::nullopt);
}

} // namespace
