#include "chipsdk/base/ByteUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace chipsdk;
using Bytes = std::vector<uint8_t>;

TEST(ByteUtility, IntegerToBytesLeastSignificantFirst)
{
    EXPECT_EQ(ByteUtility::IntegerToBytes<unsigned short>(0x1234), (Bytes{0x34, 0x12}));
    EXPECT_EQ(ByteUtility::IntegerToBytes<short>(-2), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(ByteUtility::IntegerToBytes<int>(-2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ByteUtility::IntegerToBytes<unsigned int>(0x01020304u), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

TEST(ByteUtility, BytesToIntegerShortLongAndSigned)
{
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned short>({0x7F}, true), 0x007F);
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned short>({0x01, 0x02, 0x03}, true), 0x0201);
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned short>({}, true), 0);
    EXPECT_EQ(ByteUtility::BytesToInteger<short>({0xFE, 0xFF}, true), -2);
    EXPECT_EQ(ByteUtility::BytesToInteger<int>({0xFF, 0xFF, 0xFF, 0xFF}, true), -1);
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned int>({0xFF, 0xFF, 0xFF, 0xFF}, true), 0xFFFFFFFFu);
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned int>({0x04, 0x03, 0x02, 0x01, 0x99}, true), 0x01020304u);
    EXPECT_EQ(ByteUtility::BytesToInteger<unsigned short>({0x12, 0x34}, false), 0x1234);
}

TEST(ByteUtility, RoundTripThroughBytes)
{
    for (int value : {0, 1, -1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 0x12345678})
        EXPECT_EQ(ByteUtility::BytesToInteger<int>(ByteUtility::IntegerToBytes(value), true), value);
}

TEST(ByteUtility, HexTexts)
{
    EXPECT_EQ(ByteUtility::IntegerToHexString<unsigned short>(0x0100, false), "0x0100");
    EXPECT_EQ(ByteUtility::IntegerToHexString<unsigned short>(0x0100, true), "0x0001");
    EXPECT_EQ(ByteUtility::IntegerToHexString<unsigned int>(0x1102u, false), "0x00001102");
    EXPECT_EQ(ByteUtility::HandleTag("HidTransport", 0x0600), "HidTransport(0x0600)");
    EXPECT_EQ(ByteUtility::HandleTag("Task", 0x10001), "Task(0x0001)");
    EXPECT_EQ(ByteUtility::BytesToHexString({0x05, 0x5A, 0x0C, 0x0A}), "0x055A0C0A");
    EXPECT_EQ(ByteUtility::BytesToHexString({0xab}), "0xAB");
    EXPECT_EQ(ByteUtility::BytesToHexString({}), "0x");
}

TEST(ByteUtility, HexStringToBytesOddPrefixedAndInvalid)
{
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"", {}},
        {"0x", {}},
        {"7", {0x07}},
        {"0x0A1b2", {0x0A, 0x1B, 0x02}},
        {"055A0C0A", {0x05, 0x5A, 0x0C, 0x0A}},
        {"0X12", {0x00, 0x12}}, // only a lower-case prefix is skipped: "0X" converts as 0
        {"zz1g", {0x00, 0x01}}, // no digit gives 0; conversion stops at the first non-digit
        {"0x0x", {0x00}},       // second "0x" is data: '0' then stop at 'x'
        {"ff-1", {0xFF, 0xFF}}, // a sign is taken as strtoul takes it: -1 keeps its low 8 bits
        {" 5", {0x05}},         // leading white space inside a pair is skipped
    };
    for (const auto& c : cases) EXPECT_EQ(ByteUtility::HexStringToBytes(c.text), c.bytes) << '"' << c.text << '"';
}
