#include "chipsdk/command/RcpResponseReader.h"

#include <gtest/gtest.h>

#include <limits>

using chipsdk::RcpResponseReader;

TEST(RcpResponseReader, ReadsLittleEndianFieldsInsideTheData)
{
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0x05};
    const RcpResponseReader reader(bytes);
    EXPECT_EQ(reader.byteAt(4), 0x05);
    EXPECT_EQ(reader.uint16At(0), 0x0201);
    EXPECT_EQ(reader.uint32At(1), 0x05040302u);
    EXPECT_EQ(reader.bytesAt(3, 2), (std::vector<std::uint8_t>{0x04, 0x05}));
    EXPECT_EQ(reader.bytesAt(5, 0), std::vector<std::uint8_t>{});
    EXPECT_EQ(reader.bytesFrom(2), (std::vector<std::uint8_t>{0x03, 0x04, 0x05}));
    EXPECT_EQ(reader.bytesFrom(5), std::vector<std::uint8_t>{});
}

TEST(RcpResponseReader, NothingBeyondTheEnd)
{
    const std::vector<std::uint8_t> bytes{0x01, 0x02, 0x03, 0x04, 0x05};
    const RcpResponseReader reader(bytes);
    constexpr auto huge = std::numeric_limits<std::size_t>::max();
    EXPECT_FALSE(reader.byteAt(5));
    EXPECT_FALSE(reader.uint16At(4));
    EXPECT_FALSE(reader.uint32At(2));
    EXPECT_FALSE(reader.bytesAt(1, 5));
    EXPECT_FALSE(reader.bytesFrom(6));
    // Positions and counts that would wrap around when added.
    EXPECT_FALSE(reader.bytesAt(2, huge));
    EXPECT_FALSE(reader.bytesAt(huge, 2));
    EXPECT_FALSE(reader.covers(huge, 1));

    const std::vector<std::uint8_t> none;
    EXPECT_FALSE(RcpResponseReader(none).byteAt(0));
    EXPECT_TRUE(RcpResponseReader(none).covers(0, 0));
}
