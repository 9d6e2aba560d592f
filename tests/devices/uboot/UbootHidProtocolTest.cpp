// The U-Boot HID packets both ways: the command packet's bytes, the CRC, the zone body, and the reply checks'
// bounds.
#include "devices/uboot/UbootHidProtocol.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr uboot::CommunicationKey kKey = {0x5A, 0xC3, 0x96, 0x3C};

QByteArray bytesOf(const std::uint8_t* data, std::size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// A reply as the boot loader sends it: clear sync and length, the rest from offset 4 scrambled.
std::array<std::uint8_t, 64> replyReport(std::uint16_t length, std::uint8_t command, std::uint8_t status,
                                         const QByteArray& payload)
{
    std::array<std::uint8_t, 64> report{};
    report[0] = 0xAA;
    report[1] = 0x55;
    report[2] = static_cast<std::uint8_t>(length & 0xFF);
    report[3] = static_cast<std::uint8_t>(length >> 8);
    report[4] = command;
    report[5] = status;
    for (qsizetype i = 0; i < payload.size() && 6 + i < 64; ++i)
        report[static_cast<std::size_t>(6 + i)] = static_cast<std::uint8_t>(payload[i]);
    uboot::decodeCommand(report.data() + 4, 60, kKey);
    return report;
}

TEST(UbootHidProtocol, Crc16IsXmodem)
{
    const QByteArray digits("123456789");
    EXPECT_EQ(uboot::crc16(reinterpret_cast<const std::uint8_t*>(digits.constData()), 9), 0x31C3);
    EXPECT_EQ(uboot::crc16(nullptr, 0), 0);
    const std::array<std::uint8_t, 6> twoBlocks = {'1', '2', '3', 0xFF, 0xFF, 0xFF};
    const std::vector<std::uint16_t> list = uboot::getBufferCrcList(twoBlocks.data(), 2, 3);
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0], uboot::crc16(twoBlocks.data(), 3));
    EXPECT_EQ(list[1], uboot::crc16(twoBlocks.data() + 3, 3));
}

TEST(UbootHidProtocol, ACommandIsScrambledFromOffsetFourAndCheckedOverTheScrambledBytes)
{
    const QByteArray body[] = {uboot::le32(0x00012000), uboot::le32(2)};
    const auto report = uboot::makeCommand(uboot::kErase, body, kKey);
    ASSERT_TRUE(report);
    // Report id 0, sync, L = 8 + 2, then command, 0 and the body XORed with the key, then the CRC.
    const QByteArray clearHead = QByteArray::fromHex("00aa550a00");
    EXPECT_EQ(bytesOf(report->data(), 5), clearHead);
    const std::array<std::uint8_t, 10> clear = {0xC2, 0x00, 0x00, 0x20, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00};
    for (std::size_t i = 0; i < clear.size(); ++i)
        EXPECT_EQ(report->at(5 + i), clear[i] ^ kKey[i % 4]) << "packet byte " << 4 + i;
    const std::uint16_t crc = uboot::crc16(report->data() + 1, 14);
    EXPECT_EQ(report->at(15), crc & 0xFF);
    EXPECT_EQ(report->at(16), crc >> 8);
    EXPECT_EQ(report->size(), 65U);
    for (std::size_t i = 17; i < report->size(); ++i) EXPECT_EQ(report->at(i), 0) << i;

    // The longest body that fits, and one byte more.
    const QByteArray longest[] = {QByteArray(static_cast<qsizetype>(uboot::kMaxBodyBytes), 'x')};
    EXPECT_TRUE(uboot::makeCommand(uboot::kWrite, longest, kKey));
    const QByteArray tooLong[] = {QByteArray(static_cast<qsizetype>(uboot::kMaxBodyBytes) + 1, 'x')};
    EXPECT_FALSE(uboot::makeCommand(uboot::kWrite, tooLong, kKey));
}

TEST(UbootHidProtocol, TheZoneNameIsCutToFifteenCharactersAndZeroFilled)
{
    EXPECT_EQ(uboot::zoneInitBody("app_dir_head", 0), QByteArray("app_dir_head\0\0\0\0\0", 17));
    EXPECT_EQ(uboot::zoneInitBody("a_zone_name_of_twenty", 1), QByteArray("a_zone_name_of_\0\x01", 17));
}

TEST(UbootHidProtocol, TheKeyIsEightHexadecimalDigits)
{
    EXPECT_EQ(uboot::parseKey(QStringLiteral("5ac3963C")), kKey);
    EXPECT_EQ(uboot::parseKey(QStringLiteral(" 5AC3963C\n")), kKey);
    for (const char* bad : {"", "5AC396", "5AC3963C00", "5AC3963G", "+AC3963C"})
        EXPECT_FALSE(uboot::parseKey(QString::fromLatin1(bad))) << bad;
}

TEST(UbootHidProtocol, RepliesAreReadOnlyWithinTheReport)
{
    const QByteArray zone = uboot::le32(0x100) + uboot::le32(7) + uboot::le32(0x10000) + uboot::le32(4096);
    const QByteArray crcs = QByteArray::fromHex("3412cdab");
    struct Case {
        const char* name;
        std::array<std::uint8_t, 64> report;
        bool zoneOk, crcOk, eraseOk;
        std::uint8_t status;
    } cases[] = {
        {"zone", replyReport(18, uboot::kZoneInit, 0, zone), true, false, false, 0},
        {"zone error", replyReport(2, uboot::kZoneInit, 5, {}), true, false, false, 5},
        {"zone cut short", replyReport(10, uboot::kZoneInit, 0, zone), false, false, false, 0},
        {"two CRCs", replyReport(6, uboot::kCrcQuery, 0, crcs), false, true, false, 0},
        {"CRC count past the length", replyReport(3, uboot::kCrcQuery, 0, crcs), false, false, false, 0},
        {"CRC status", replyReport(6, uboot::kCrcQuery, 4, crcs), false, false, false, 4},
        {"erase", replyReport(2, uboot::kErase, 0, {}), false, false, true, 0},
        {"erase status", replyReport(2, uboot::kErase, 9, {}), false, false, true, 9},
        {"longest length", replyReport(58, uboot::kErase, 0, {}), false, false, true, 0},
        {"length past the packet", replyReport(59, uboot::kErase, 0, {}), false, false, false, 0xFF},
        {"length far past", replyReport(0xFFFF, uboot::kErase, 0, {}), false, false, false, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = uboot::readReply(c.report.data(), c.report.size(), kKey);
        ASSERT_TRUE(reply);
        uboot::ZoneInfo info;
        std::uint8_t status = 0x77;
        EXPECT_EQ(uboot::isReplyZoneInitCmd(*reply, &status, &info), c.zoneOk);
        if (c.zoneOk && c.status == 0) {
            EXPECT_EQ(info.upgradeAddr, 0x100U);
            EXPECT_EQ(info.upgradeLen, 7U);
            EXPECT_EQ(info.upgradeEoffset, 0x10000U);
            EXPECT_EQ(info.flashAlignsize, 4096U);
        }
        std::vector<std::uint16_t> list;
        EXPECT_EQ(uboot::isReplyFlashCrcCmd(*reply, &status, 2, &list), c.crcOk);
        if (c.crcOk) {
            EXPECT_EQ(list, (std::vector<std::uint16_t>{0x1234, 0xABCD}));
        }
        EXPECT_EQ(uboot::isReplyEraseCmd(*reply, &status), c.eraseOk);
        if (c.eraseOk) {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_FALSE(uboot::isReplyWriteCmd(*reply, &status));
        EXPECT_EQ(status, 0xFF); // not a reply of that command
    }
    // A report shorter than a packet is no reply at all.
    const auto report = replyReport(2, uboot::kErase, 0, {});
    EXPECT_FALSE(uboot::readReply(report.data(), 63, kKey));
}

TEST(UbootHidProtocol, EraseSizeCodes)
{
    EXPECT_EQ(uboot::eraseSizeCode(256), 1U);
    EXPECT_EQ(uboot::eraseSizeCode(4096), 2U);
    EXPECT_EQ(uboot::eraseSizeCode(65536), 3U);
    for (std::uint32_t other : {0U, 100U, 8192U, 1U << 20}) EXPECT_EQ(uboot::eraseSizeCode(other), 0U) << other;
}

} // namespace
