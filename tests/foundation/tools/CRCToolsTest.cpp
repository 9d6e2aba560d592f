/*
 * Pins the 16-bit and 32-bit checksums to known values, and the file variants to their error
 * results. The files come from a Sandbox that lives as long as its test. A failed crc32_file
 * answers 0xFFFFFFFF as its value, while calc_img_crc returns -1 and leaves the caller's output as
 * it was.
 */
#include "foundation/crc/CRCTools.h"

#include "support/Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct Crc16Case {
    const char* name;
    QByteArray bytes;
    std::uint16_t check;  // crc_check
    std::uint16_t verify; // crc_verify
};

} // namespace

TEST(CRCTools, SixteenBitCheckValues)
{
    // An empty input and a single zero byte share 0xFFFF under crc_verify, but crc_check tells
    // them apart: 0x0000 against 0x02FD.
    const Crc16Case cases[] = {
        {"no bytes", QByteArray(), 0x0000, 0xFFFF},
        {"one zero byte", QByteArray(1, '\0'), 0x02FD, 0xFFFF},
        {"digits 1 to 9", QByteArray("123456789"), 0x132D, 0x44C2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CRCTools::crc_check(c.bytes), c.check) << c.name;
        EXPECT_EQ(CRCTools::crc_verify(c.bytes), c.verify) << c.name;
    }
}

TEST(CRCTools, CheckIsTheBitReversalOfTheCatalogueValue)
{
    // The catalogue CRC-16/USB of these inputs: 0xB4C8 and 0xBF40. The devices expect the
    // register as it stands, i.e. the catalogue value with its 16 bits reversed.
    EXPECT_EQ(ToInvertUint16(CRCTools::crc_check("123456789")), 0xB4C8);
    EXPECT_EQ(ToInvertUint16(CRCTools::crc_check(QByteArray(1, '\0'))), 0xBF40);
    EXPECT_EQ(InvertUint8(0x01), 0x80);
    // 0xC4 is 1100 0100; read backwards that is 0010 0011, 0x23.
    EXPECT_EQ(ToInvertUint8(0xC4), 0x23);
    EXPECT_EQ(ToInvertUint16(0x0001), 0x8000);
}

TEST(CRCTools, Crc32OfFiles)
{
    testsupport::Sandbox sandbox;
    std::uint32_t value = 0x12345678;

    EXPECT_EQ(CRCTools::crc32_file(sandbox.writeFile("digits", "123456789")), 0xCBF43926U);
    EXPECT_EQ(CRCTools::crc32_file(sandbox.writeFile("empty", QByteArray())), 0x00000000U);
    EXPECT_EQ(CRCTools::crc32_file(sandbox.path("missing")), 0xFFFFFFFFU);
    EXPECT_EQ(CRCTools::calc_img_crc(sandbox.path("missing"), &value), -1);
    EXPECT_EQ(value, 0x12345678U);
    // Reads the file written for the first crc32_file check, so that line has to run before this
    // one.
    EXPECT_EQ(CRCTools::calc_img_crc(sandbox.path("digits"), &value), 0);
    EXPECT_EQ(value, 0xCBF43926U);
}

TEST(CRCTools, LargeFileChainsToTheSameValueAsOnePiece)
{
    testsupport::Sandbox sandbox;
    QByteArray data;
    // 49169 bytes, 17 over a multiple of 16384: reading in blocks of that size ends on a short
    // one.
    for (int i = 0; i < 16384 * 3 + 17; ++i) {
        data.append(static_cast<char>((i * 31 + 7) & 0xFF));
    }
    const std::uint32_t whole = get_crc32(0, reinterpret_cast<const std::uint8_t*>(data.constData()), data.size());
    const std::uint32_t first = get_crc32(0, reinterpret_cast<const std::uint8_t*>(data.constData()), 1000);
    // The CRC of the first 1000 bytes is the start value for the other 48169.
    const std::uint32_t chained =
        get_crc32(first, reinterpret_cast<const std::uint8_t*>(data.constData()) + 1000, data.size() - 1000);
    EXPECT_EQ(chained, whole);
    EXPECT_EQ(CRCTools::crc32_file(sandbox.writeFile("big.bin", data)), whole);
}

TEST(CRCTools, AFolderIsAReadErrorNotAnEmptyFile)
{
    testsupport::Sandbox sandbox;
    // Not 0, the CRC of an empty file: a folder taken for one would overwrite the 7.
    std::uint32_t value = 7;
    EXPECT_EQ(CRCTools::calc_img_crc(sandbox.path("Documents"), &value), -1);
    EXPECT_EQ(value, 7U);
    EXPECT_EQ(CRCTools::crc32_file(sandbox.path("Documents")), 0xFFFFFFFFU);
}
