#include "chipsdk/records/anc/AncDataMap.h"
#include "chipsdk/records/anc/AncGain.h"
#include "chipsdk/records/anc/EdDataMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace chipsdk;
using Bytes = std::vector<std::uint8_t>;

namespace {

// A handle no earlier test in this process has looked up: the stores are process-wide.
int unusedHandle()
{
    static int next = 0x0A01;
    return next++;
}

MarloAncSettings settings(unsigned int filterCode, double ancGain, double passthruGain, unsigned int mode)
{
    MarloAncSettings value;
    value.setAncPassthruFilter(filterCode);
    value.setAncGain(ancGain);
    value.setPassthruGain(passthruGain);
    value.setAncMode(mode);
    return value;
}

} // namespace

TEST(AncRecords, GainsGoToTheChipAsTruncatedHundredths)
{
    const struct {
        double gain;
        std::int16_t chipValue;
    } cases[] = {
        {2.7, 270},
        {-3.7, -370},
        {3.0, 300},
        {0.29, 28}, // 28.999… in binary: truncated, as the live command does
        {-0.009, 0},
        {400.0, static_cast<std::int16_t>(0x9C40)}, // 40000 keeps its low 16 bits
        {1e9, static_cast<std::int16_t>(0xE800)},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(AncGain::toChipValue(c.gain), c.chipValue) << c.gain;
}

TEST(AncRecords, WriteBackRecord)
{
    const struct {
        const char* name;
        MarloAncSettings settings;
        Bytes record;
    } cases[] = {
        {"defaults", MarloAncSettings(), Bytes(10, 0x00)},
        // Saved as it is sent live: -3.7 as -370 and 2.7 as 270.
        {"fractional gains", settings(9, -3.7, 2.7, 1), {0x01, 0x09, 0x8E, 0xFE, 0x0E, 0x01, 0x01, 0x00, 0x00, 0x00}},
        {"whole gains",
         settings(4, 3.0, -2.0, 0x01020304),
         {0x01, 0x04, 0x2C, 0x01, 0x38, 0xFF, 0x04, 0x03, 0x02, 0x01}},
        // The on/off byte looks at the whole code, the code byte keeps its low 8 bits.
        {"wide code, wide gain",
         settings(0x109, 400.0, 0.0, 2),
         {0x01, 0x09, 0x40, 0x9C, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00}},
        {"off keeps its gains", settings(0, 1.0, 2.0, 0), {0x00, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"code 0x100 is on",
         settings(0x100, 0.0, 0.0, 0),
         {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        AncData data;
        data.setAncSetting(c.settings);
        EXPECT_EQ(data.generateWriteBackAncData(), c.record) << c.name;
    }
}

TEST(AncRecords, GainOfAFilter)
{
    const MarloAncSettings value = settings(0, 5.0, 7.0, 0);
    const struct {
        unsigned int filter;
        double gain;
    } cases[] = {{0, 0.0}, {1, 5.0}, {2, 5.0}, {3, 5.0}, {4, 7.0}, {5, 7.0}, {6, 7.0}, {7, 5.0}, {8, 0.0}, {99, 0.0}};
    for (const auto& c : cases) EXPECT_EQ(value.queryGain(c.filter), c.gain) << c.filter;
}

TEST(AncRecords, SettingsCopiesOwnTheirRecord)
{
    MarloAncSettings first;
    first.setAncData({1, 2, 3});
    MarloAncSettings copy = first;
    copy.setAncData({9});
    EXPECT_EQ(first.getAncData(), (Bytes{1, 2, 3}));
    EXPECT_EQ(copy.getAncData(), (Bytes{9}));
}

TEST(AncRecords, StoresHandOutOneHolderPerHandle)
{
    auto* anc = AncDataMap::getInstance();
    auto* ed = EdDataMap::getInstance();
    EXPECT_EQ(anc, AncDataMap::getInstance());

    const std::size_t ancBefore = anc->size();
    const std::size_t edBefore = ed->size();
    EXPECT_EQ(anc->GetAncData(-1), nullptr);
    EXPECT_EQ(ed->GetEdData(-1), nullptr);
    EXPECT_EQ(anc->size(), ancBefore);
    EXPECT_EQ(ed->size(), edBefore);

    const int handle = unusedHandle();
    const auto first = anc->GetAncData(handle);
    ASSERT_NE(first, nullptr);
    first->setAncSetting(settings(9, 2.0, 3.0, 1));
    EXPECT_EQ(anc->GetAncData(handle), first);
    EXPECT_EQ(anc->GetAncData(handle)->getAncSetting().getAncPassthruFilter(), 9u);
    EXPECT_EQ(anc->size(), ancBefore + 1);

    MarloEdInfo info;
    info.setLevel(4);
    ed->GetEdData(handle)->setEdInfo(info);
    EXPECT_EQ(ed->GetEdData(handle)->getEdInfo().getLevel(), 4);
    EXPECT_EQ(ed->size(), edBefore + 1);
}

TEST(EdRecords, InformationBlock)
{
    // Feed-forward 1000, feedback 500, level 5, noise +16 and -16.
    const Bytes block = {0xE8, 0x03, 0xF4, 0x01, 0x05, 0x10, 0x00, 0xF0, 0xFF};
    const struct {
        const char* name;
        Bytes block;
        bool swapSides;
        bool decoded;
        double ffGain, fbGain;
        int level, left, right;
    } cases[] = {
        {"left first", block, false, true, 10.0, 5.0, 5, 16, -16},
        {"sides swapped", block, true, true, 10.0, 5.0, 5, -16, 16},
        {"largest gains",
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F},
         false,
         true,
         655.35,
         655.35,
         255,
         -32768,
         32767},
        {"longer block: the first nine bytes",
         {0xE8, 0x03, 0xF4, 0x01, 0x05, 0x10, 0x00, 0xF0, 0xFF, 0xAA},
         false,
         true,
         10.0,
         5.0,
         5,
         16,
         -16},
        {"eight bytes", Bytes(block.begin(), block.end() - 1), false, false, 0, 0, 0, 0, 0},
        {"empty", {}, false, false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto info = MarloEdInfo::decodeInformationBlock(c.block, c.swapSides);
        ASSERT_EQ(info.has_value(), c.decoded) << c.name;
        if (!info) continue;
        EXPECT_DOUBLE_EQ(info->getFFGain(), c.ffGain) << c.name;
        EXPECT_DOUBLE_EQ(info->getFBGain(), c.fbGain) << c.name;
        EXPECT_EQ(info->getLevel(), c.level) << c.name;
        EXPECT_EQ(info->getLeftStationaryNoise(), c.left) << c.name;
        EXPECT_EQ(info->getRightStationaryNoise(), c.right) << c.name;
    }
}
