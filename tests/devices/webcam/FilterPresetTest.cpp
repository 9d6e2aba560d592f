#include "devices/webcam/VXWSeriesDevice.h"

#include <gtest/gtest.h>

#include <functional>

using Table = std::function<VXFilterPreset(std::int64_t)>;

TEST(FilterPresets, TablesHoldTheirPresets)
{
    struct Case {
        const char* name;
        Table table;
        VXFilterPreset preset0, preset2;
    };
    const Case cases[] = {
        {"generic", VXWSeriesDevice::getFilterData, {135, 135, 115, 115, 422, 0, 0}, {135, 144, 1, 152, 422, 0, 0}},
        {"W330", VXWSeriesDevice::getFilterW330Data, {133, 138, 64, 139, 417, 0, 0}, {135, 144, 1, 152, 422, 0, 0}},
        {"W310", VXWSeriesDevice::getFilterW310Data, {-29, 22, 3, 56, 4600, 0, 0}, {-12, 12, 3, 90, 6156, 0, 0}},
        {"W310CSH",
         VXWSeriesDevice::getFilterW310CSHData,
         {128, 128, 2, 128, 4000, 0, 0},
         {128, 128, 12, 182, 4000, 0, 0}},
        {"W315", VXWSeriesDevice::getFilterW315Data, {0, 32, 3, 77, 4996, 0, 0}, {60, 60, 5, 120, 4996, 0, 0}},
        {"W172", VXWSeriesDevice::getFilterW172Data, {0, 0, 3, 72, 5000, 0, 0}, {128, 138, 128, 255, 5000, 0, 0}},
        {"Y410TOF", VXWSeriesDevice::getFilterY410TOFData, {1, 1, 3, 72, 417, 0, 0}, {129, 138, 160, 178, 417, 0, 0}},
        {"W110", VXWSeriesDevice::getFilterW110Data, {0, 32, 128, 64, 5000, 157, 0}, {0, 32, 128, 255, 5000, 157, 0}},
        {"W110 2K",
         VXWSeriesDevice::getFilterW110_2KData,
         {128, 128, 128, 128, 5000, 312, 128},
         {128, 128, 128, 255, 5000, 312, 128}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table(0), c.preset0) << c.name;
        EXPECT_EQ(c.table(2), c.preset2) << c.name;
    }
    EXPECT_EQ(VXWSeriesDevice::getFilterW3202KRKData(1), (VXFilterPreset{55, 55, 40, 0, 4600, 0, 0}));
    EXPECT_EQ(VXWSeriesDevice::getFilterY410FIC7606Data(1), (VXFilterPreset{0, 40, 32, 0, 5000, 0, 0}));
}

TEST(FilterPresets, CustomStartsFromTheDefaultsExceptOnW325)
{
    const Table tables[] = {
        VXWSeriesDevice::getFilterData,
        VXWSeriesDevice::getFilterW330Data,
        VXWSeriesDevice::getFilterW350Data,
        VXWSeriesDevice::getFilterW350ProData,
        VXWSeriesDevice::getFilterW310Data,
        VXWSeriesDevice::getFilterW310_UVCData,
        VXWSeriesDevice::getFilterW310SHData,
        VXWSeriesDevice::getFilterW310CSHData,
        VXWSeriesDevice::getFilterW315Data,
        VXWSeriesDevice::getFilterW315SHData,
        VXWSeriesDevice::getFilterW325SHData,
        VXWSeriesDevice::getFilterQuasraSNData,
        VXWSeriesDevice::getFilterY410Data,
        VXWSeriesDevice::getFilterW3202KData,
        VXWSeriesDevice::getFilterW172Data,
        VXWSeriesDevice::getFilterY410FIC7606Data,
        VXWSeriesDevice::getFilterW3202KFIC7606Data,
        VXWSeriesDevice::getFilterW3202KRKData,
        VXWSeriesDevice::getFilterY410TOFData,
        VXWSeriesDevice::getFilterW110Data,
        VXWSeriesDevice::getFilterW110_2KData,
        VXWSeriesDevice::getFilterW110_4KData,
    };
    for (const Table& table : tables) EXPECT_EQ(table(3), table(0));
    EXPECT_EQ(VXWSeriesDevice::getFilterW325Data(3), (VXFilterPreset{10, 32, 3, 64, 4600, 0, 0}));
    EXPECT_EQ(VXWSeriesDevice::getFilterW325Data(0), (VXFilterPreset{0, 32, 3, 64, 4600, 0, 0}));
    for (int preset = 0; preset < 4; ++preset)
        EXPECT_EQ(VXWSeriesDevice::getFilterW110_4KData(preset), VXWSeriesDevice::getFilterW110_2KData(preset));
}

TEST(FilterPresets, NumbersOutsideTheTableGiveTheDefaults)
{
    for (std::int64_t preset : {-1LL, 4LL, 1LL << 40})
        EXPECT_EQ(VXWSeriesDevice::getFilterW310Data(preset), VXWSeriesDevice::getFilterW310Data(0));
}
