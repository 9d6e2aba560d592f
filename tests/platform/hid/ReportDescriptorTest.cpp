#include "platform/sysfs/ReportDescriptor.h"

#include <gtest/gtest.h>

using platform::sysfs::maxInputReportSize;

TEST(ReportDescriptor, LargestInputReportInBytes)
{
    const struct {
        const char* name;
        const char* hex;
        std::optional<int> size;
    } cases[] = {
        // Vendor page, report id 7, 31 bytes in and out: 32 with the id.
        {"numbered vendor report", "0600ff0901a1018507150026ff007508951f0901810209019102c0", 32},
        // No report ids: 64 bytes exactly.
        {"unnumbered 64 bytes",
         "0600ff0901a101150026ff0075089540090181020901910"
         "2c0",
         64},
        // Two reports: 2 bytes (id 1) and 20 bytes (id 9): the larger plus its id.
        {"two reports",
         "050c0901a10185017510950109e98102850975089514810"
         "2c0",
         21},
        // 3 bits round up to one byte, plus the id.
        {"bits round up", "8502750195038102", 2},
        // Push/Pop restore the report size.
        {"push and pop", "75089502a4751095018102b48102", 4},
        // Only output items: no input report at all.
        {"output only", "7508951f9102", 0},
        // A long item is skipped whole.
        {"long item", "fe020a01027508950481 02", 4},
        {"empty", "", 0},
        {"truncated item", "75089540810", std::nullopt},
        {"two-byte count without input", "7508964000", 0},
        {"two-byte item cut", "9600", std::nullopt},
        {"pop without push", "b4", std::nullopt},
        {"report id zero", "8500", std::nullopt},
        {"long item cut", "fe100a0102", std::nullopt},
        {"absurd count", "7508970000ffff8102 8102 8102 8102 8102 8102 8102 8102 8102", std::nullopt},
    };
    for (const auto& testCase : cases) {
        QByteArray hex(testCase.hex);
        hex.replace(' ', "");
        if (hex.size() % 2 == 1) {
            hex.chop(1); // a cut item: the last nibble belongs to a byte that is not there
        }
        EXPECT_EQ(maxInputReportSize(QByteArray::fromHex(hex)), testCase.size) << testCase.name;
    }
}
