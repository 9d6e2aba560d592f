#include "chipsdk/base/DumpRegionInfo.h"
#include "chipsdk/base/EnumUtility.h"
#include "chipsdk/base/MarloDeviceInfo.h"
#include "chipsdk/base/MarloRelayDst.h"
#include "chipsdk/base/StringTrim.h"
#include "chipsdk/base/TimeUtility.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace chipsdk;

TEST(MarloDeviceInfo, DefaultsAndCopies)
{
    MarloDeviceInfo info;
    EXPECT_EQ(info.getRole(), DeviceRole::UNKNOWN);
    EXPECT_EQ(EnumUtility::enum_to_string(info.getRole()), "UNKNOWN");
    EXPECT_EQ(static_cast<int>(info.getChannel()), -1);
    EXPECT_EQ(info.getBatteryInfo(), 0);
    EXPECT_FALSE(info.isConnectable());
    EXPECT_TRUE(info.getDeviceName().empty());

    info.setDeviceName("Buds");
    info.setRole(DeviceRole::TWS_MASTER);
    info.batteryInfo = 80;
    MarloDeviceInfo copy = info;
    EXPECT_EQ(copy.getDeviceName(), "Buds");
    EXPECT_EQ(copy.getRole(), DeviceRole::TWS_MASTER);
    EXPECT_EQ(copy.getBatteryInfo(), 80);
}

TEST(MarloRelayDst, RawPutsTypeInTheLowByte)
{
    EXPECT_EQ(MarloRelayDst(5, 0x21).toRaw(), 0x2105);
    EXPECT_EQ(MarloRelayDst().toRaw(), 0);
}

TEST(DumpRegionInfo, StartsAtZero)
{
    DumpRegionInfo info;
    EXPECT_EQ(
        info.dumpType + info.address + info.length + info.pageCount + info.region + info.minRegion + info.maxRegion, 0);
}

TEST(StringTrim, TrailingWhiteSpaceOnly)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"Buds \t\r\n", "Buds"}, {"    ", ""}, {"Left Bud", "Left Bud"}, {"", ""}, {"\vName\f", "\vName"},
    };
    for (auto c : cases) {
        rtrim(c.in);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(TimeUtility, TimestampOfAPointWithMilliseconds)
{
    // Local time is fixed for the test so the expected text does not depend on the machine.
    setenv("TZ", "UTC", 1);
    tzset();
    std::tm parts{};
    parts.tm_year = 2024 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 15;
    parts.tm_hour = 14;
    parts.tm_min = 25;
    parts.tm_sec = 30;
    const std::time_t seconds = timegm(&parts);
    const auto base =
        std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::from_time_t(seconds));
    EXPECT_EQ(TimeUtility::GetTimestamp(base + std::chrono::microseconds(45000)), L"03/15 14:25:30.045");
    EXPECT_EQ(TimeUtility::GetTimestamp(base + std::chrono::microseconds(500000)), L"03/15 14:25:30.500");
    EXPECT_EQ(TimeUtility::GetTimestamp().size(), 13u);
    EXPECT_EQ(TimeUtility::GetTimeHMS().size(), 6u);

    std::tm converted{};
    EXPECT_EQ(localtime_x(&converted, &seconds), &converted);
    EXPECT_EQ(converted.tm_hour, 14);
}
