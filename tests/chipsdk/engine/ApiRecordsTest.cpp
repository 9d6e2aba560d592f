/*
 * Checks the numeric conversions and fixed-layout records that a C caller's values pass through on
 * their way into the SDK. Doubles go through ApiNumber and are compared with a table that includes
 * NaN and the infinities. Device names are cut to a zero-filled record, and raw byte arrays are
 * copied into records whose fields are then read back. NV and command records also go on through
 * SettingsTaskFactory, so the tests see which bytes end up in the resulting task.
 */
#include "chipsdk/base/ApiNumber.h"
#include "chipsdk/engine/ApiRecords.h"
#include "chipsdk/task/SettingsTaskFactory.h"
#include "chipsdk/task/custom/CustomRcpTask.h"
#include "chipsdk/task/custom/CustomWriteNVTask.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using namespace chipsdk;

namespace {

// Copies the bytes a C caller laid out into a record, as passing it by value across the interface does.
template <typename Record, std::size_t N>
Record fromCallerBytes(const std::array<std::uint8_t, N>& bytes)
{
    // Ties each test's byte count to the record's real size, so a changed field or padding stops
    // the build instead of shifting later fields. Copying with memcpy also avoids reading a byte
    // array through a pointer with stricter alignment.
    static_assert(N == sizeof(Record));
    Record record;
    std::memcpy(&record, bytes.data(), N);
    return record;
}

} // namespace

TEST(ApiNumber, EveryDoubleHasADefinedInteger)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The narrow columns are the low bits of the truncated value, not clamped values. For example,
    // 70000 is 0x11170, so its low byte is 0x70 and its low 16 bits are 0x1170, which is 4464.
    struct Case {
        double value;
        std::int64_t truncated;
        std::uint8_t byte;
        std::uint16_t low16;
        std::int32_t int32;
    };
    // Saturation happens at 64 bits, before narrowing. 1e300 becomes the int64 maximum, whose low
    // 32 bits are all ones and read as -1, while -1e300 becomes the minimum, whose low bits are
    // zero. NaN of either sign gives 0, and 2^63 is the first double past the maximum.
    const Case cases[] = {
        {0.0, 0, 0, 0, 0},
        {255.0, 255, 255, 255, 255},
        {300.0, 300, 44, 300, 300},
        {2.9, 2, 2, 2, 2},
        {-2.9, -2, 254, 0xFFFE, -2},
        {-1.0, -1, 0xFF, 0xFFFF, -1},
        {256.0, 256, 0, 256, 256},
        {70000.0, 70000, 0x70, 4464, 70000},
        {2147483648.0, 2147483648LL, 0, 0, std::numeric_limits<std::int32_t>::min()},
        {4294967301.0, 4294967301LL, 5, 5, 5},
        {nan, 0, 0, 0, 0},
        {-nan, 0, 0, 0, 0},
        {1e300, std::numeric_limits<std::int64_t>::max(), 0xFF, 0xFFFF, -1},
        {inf, std::numeric_limits<std::int64_t>::max(), 0xFF, 0xFFFF, -1},
        {9223372036854775808.0, std::numeric_limits<std::int64_t>::max(), 0xFF, 0xFFFF, -1},
        {-1e300, std::numeric_limits<std::int64_t>::min(), 0, 0, 0},
        {-inf, std::numeric_limits<std::int64_t>::min(), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ApiNumber::truncate(c.value), c.truncated);
        EXPECT_EQ(ApiNumber::lowByte(c.value), c.byte);
        // The signed expectations reuse the same bits: -2.9 truncates to -2, its low byte is 254,
        // and that byte read as signed is -2 again.
        EXPECT_EQ(ApiNumber::signedByte(c.value), static_cast<std::int8_t>(c.byte));
        EXPECT_EQ(ApiNumber::low16(c.value), c.low16);
        EXPECT_EQ(ApiNumber::toInt32(c.value), c.int32);
        EXPECT_EQ(ApiNumber::low32(c.value), static_cast<std::uint32_t>(c.int32));
    }
}

TEST(DeviceNameRecord, KeepsAtMost511CharactersAndEndsWithANul)
{
    struct Case {
        std::string text;
        std::string kept;
    };
    // Lengths 511 and 512 sit on either side of the cut, because the last byte is kept for the
    // terminator. The final entry passes an explicit length of 8 so that its embedded NUL and the
    // "Pro" behind it really reach fromText.
    const Case cases[] = {
        {"", ""},
        {"Buds Pro", "Buds Pro"},
        {std::string(511, 'a'), std::string(511, 'a')},
        {std::string(512, 'b'), std::string(511, 'b')},
        {std::string(2000, 'c'), std::string(511, 'c')},
        {std::string("Buds\0Pro", 8), "Buds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const DeviceNameRecord record = DeviceNameRecord::fromText(c.text);
        EXPECT_EQ(record.text(), c.kept);
        EXPECT_EQ(record.name[DeviceNameRecord::kCapacity - 1], '\0');
        // Starting at the kept length also covers the embedded NUL: for "Buds" the scan begins at
        // index 4, so a copied "Pro" would fail here even though text() stops before it.
        for (std::size_t i = c.kept.size(); i < DeviceNameRecord::kCapacity; ++i)
            ASSERT_EQ(record.name[i], '\0') << i; // the rest is zero-filled
    }
}

TEST(ApiRecords, CallerBytesLandInTheNamedFields)
{
    // The 518 bytes are recipient, padding, two-byte key, two-byte length and 512 data bytes.
    // Multi-byte fields are little-endian, so 0x22 followed by 0xF2 reads as 0xF222.
    std::array<std::uint8_t, 518> nvBytes{};
    nvBytes[0] = 1;                       // recipient: the partner
    nvBytes[1] = 0xEE;                    // padding, ignored
    nvBytes[2] = 0x22, nvBytes[3] = 0xF2; // NV key 0xF222
    nvBytes[4] = 0x03, nvBytes[5] = 0x00; // three data bytes
    nvBytes[6] = 0xA1, nvBytes[7] = 0xA2, nvBytes[8] = 0xA3, nvBytes[9] = 0xA4;
    const auto nv = fromCallerBytes<NvSettings>(nvBytes);
    EXPECT_EQ(nv.recipient, 1);
    EXPECT_EQ(nv.nv_key, 0xF222);
    EXPECT_EQ(nv.length, 3);

    SettingsTaskFactory factory;
    auto write = std::dynamic_pointer_cast<CustomWriteNVTask>(factory.makeCustomWriteNvTask(0x100, nv));
    ASSERT_TRUE(write);
    EXPECT_EQ(write->mCmdRecipient, 1);
    EXPECT_EQ(write->mNvKeyId, 0xF222);
    // The fourth byte, 0xA4, was set beyond the stated length of 3 and must not reach the task.
    EXPECT_EQ(write->mData, (std::vector<std::uint8_t>{0xA1, 0xA2, 0xA3}));

    std::array<std::uint8_t, 518> cmdBytes{};
    cmdBytes[0] = 3;
    cmdBytes[2] = 0x06, cmdBytes[3] = 0x00; // six command bytes
    const std::uint8_t command[] = {0x05, 0x5A, 0x02, 0x00, 0xC4, 0x0C};
    std::memcpy(cmdBytes.data() + 4, command, sizeof command);
    // The response type follows the whole 512-byte data area, at 4 + 512 = 516, however short the
    // command is.
    cmdBytes[516] = 0x5D;
    auto rcp = std::dynamic_pointer_cast<CustomRcpTask>(
        factory.makeCustomRcpTask(0x100, fromCallerBytes<CmdSettings>(cmdBytes)));
    ASSERT_TRUE(rcp);
    EXPECT_EQ(rcp->mCmdRecipient, 3);
    EXPECT_EQ(rcp->mRespType, 0x5D);
    EXPECT_EQ(rcp->mCmd, (std::vector<std::uint8_t>(std::begin(command), std::end(command))));

    // Here the values are copied in host byte order, so this part pins offsets 0, 4, 8 and 16
    // rather than endianness. Both gains are exactly representable as doubles, which makes plain
    // equality valid.
    std::array<std::uint8_t, 24> ancBytes{};
    const std::int32_t filter = 7, mode = -2;
    const double ancGain = -3.5, passthru = 12.25;
    std::memcpy(ancBytes.data(), &filter, 4);
    std::memcpy(ancBytes.data() + 4, &mode, 4);
    std::memcpy(ancBytes.data() + 8, &ancGain, 8);
    std::memcpy(ancBytes.data() + 16, &passthru, 8);
    const auto anc = fromCallerBytes<AncSettings>(ancBytes);
    EXPECT_EQ(anc.filter, 7);
    EXPECT_EQ(anc.anc_mode, -2);
    EXPECT_EQ(anc.anc_gain, -3.5);
    EXPECT_EQ(anc.passthru_gain, 12.25);

    // 0x80 has the top bit set, so the link_type comparison would fail if the field were read as a
    // signed byte.
    const auto conn = fromCallerBytes<ConnParam>(std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 0x80});
    EXPECT_EQ(conn.address[0], 1);
    EXPECT_EQ(conn.address[6], 7);
    EXPECT_EQ(conn.link_type, 0x80);

    // The 0xCC filler lies between the one-byte switch and the aligned 32-bit level. It must
    // affect neither field; the level bytes FB FF FF FF form -5.
    const auto sidetone =
        fromCallerBytes<SidetoneSettings>(std::array<std::uint8_t, 8>{1, 0xCC, 0xCC, 0xCC, 0xFB, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(sidetone.sidetone_onoff, 1);
    EXPECT_EQ(sidetone.sidetone_level, -5);
}

TEST(ApiRecords, LengthsAbove512CountAs512)
{
    // 0xFFFF is the largest 16-bit length and 513 the first one over the limit. The data arrays
    // hold 512 bytes, so copying by the stated length would read past them. Different fill bytes
    // keep the two results distinguishable.
    NvSettings nv;
    nv.length = 0xFFFF;
    std::memset(nv.data, 0x5A, sizeof nv.data);
    CmdSettings cmd;
    cmd.length = 513;
    std::memset(cmd.data, 0x3C, sizeof cmd.data);

    SettingsTaskFactory factory;
    auto write = std::dynamic_pointer_cast<CustomWriteNVTask>(factory.makeCustomWriteNvTask(0x100, nv));
    auto rcp = std::dynamic_pointer_cast<CustomRcpTask>(factory.makeCustomRcpTask(0x100, cmd));
    ASSERT_TRUE(write && rcp);
    EXPECT_EQ(write->mData, std::vector<std::uint8_t>(512, 0x5A));
    EXPECT_EQ(rcp->mCmd, std::vector<std::uint8_t>(512, 0x3C));
}
