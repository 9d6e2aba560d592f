#include "chipsdk/base/CrcUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace chipsdk;

namespace {
const uint8_t* bytesOf(const std::string& text)
{
    return reinterpret_cast<const uint8_t*>(text.data());
}
} // namespace

TEST(CrcUtility, Crc8OfFirmwarePages)
{
    const std::string check = "123456789";
    EXPECT_EQ(CrcUtility::CRC8(bytesOf(check), 9, 0x98), 0x45);
    const uint8_t zero = 0x00;
    EXPECT_EQ(CrcUtility::CRC8(&zero, 1, 0x98), 0x00);
    EXPECT_EQ(CrcUtility::CRC8(nullptr, 0, 0x98), 0x00);
}

TEST(CrcUtility, Crc8MatchesReferenceBitwiseForm)
{
    // Reference: CRC-8, generator 0x31, init 0, input not reflected, output reflected.
    auto reference = [](const uint8_t* data, std::size_t length) {
        uint8_t crc = 0;
        for (std::size_t i = 0; i < length; ++i) {
            crc ^= data[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ 0x31) : static_cast<uint8_t>(crc << 1);
        }
        return ReverseBits(crc);
    };
    uint8_t page[256];
    for (int i = 0; i < 256; ++i) page[i] = static_cast<uint8_t>(i * 37 + 11);
    for (std::size_t length : {1u, 2u, 17u, 255u, 256u})
        EXPECT_EQ(CrcUtility::CRC8(page, static_cast<uint32_t>(length), 0x98), reference(page, length)) << length;
}

TEST(CrcUtility, Crc16Variants)
{
    const std::string check = "123456789";
    EXPECT_EQ(CrcUtility::CRC16CCITT(bytesOf(check), 9, 0xFFFF, false, false), 0x29B1);
    EXPECT_EQ(CrcUtility::CRC16CCITT(bytesOf(check), 9, 0xFFFF, false, true), 0xB129);
    EXPECT_EQ(CrcUtility::CRC16CCITT(bytesOf(check), 9, 0x0000, false, false), 0x31C3);
    const std::string reversed = "987654321";
    EXPECT_EQ(CrcUtility::CRC16CCITT(bytesOf(reversed), 9, 0xFFFF, true, false), 0x29B1);
}

TEST(CrcUtility, BitHelpers)
{
    EXPECT_EQ(ReverseBits(0x01), 0x80);
    EXPECT_EQ(ReverseBits(0xA0), 0x05);
    EXPECT_EQ(getMaxBitIndexOfOne(0x131), 8);
    EXPECT_EQ(getMaxBitIndexOfOne(1), 0);
    EXPECT_EQ(getMaxBitIndexOfOne(0), 255);
    EXPECT_EQ(getMaxBitIndexOfOne(0x8000000000000000ull), 63);
    EXPECT_EQ(byteswap16(0x1234), 0x3412);
}
