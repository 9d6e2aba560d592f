/*
 * Checks version ordering from a table, each pair in both directions, and then the "is newer"
 * shortcut, which must be false for equal versions.
 */
#include "platform/update/VersionComparator.h"

#include <gtest/gtest.h>

using platform::VersionComparator;

TEST(VersionComparator, OrdersVersionsTheWayFeedsExpect)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Number parts compare by value, so 1.10 is above 1.9 and 001 equals 1. Letters mark a
    // pre-release: 1.0b1 is below 1.0. The twenty-digit parts do not fit into 64 bits.
    const Case cases[] = {
        {"1.2.0", "1.3.0", -1},
        {"1.2.0", "1.2.0", 0},
        {"1.2.0", "1.1.9", 1},
        {"1.10", "1.9", 1},
        {"1.0", "1.0.1", -1},
        {"1.0.1", "1.0", 1},
        {"1.0b1", "1.0", -1},
        {"1.0", "1.0b1", 1},
        {"1.0a1", "1.0b1", -1},
        {"1.0b2", "1.0b10", -1},
        {"2.0", "10.0", -1},
        {"1..1", "1.0.1", -1},
        {"001.2", "1.2", 0},
        {"1.2 beta", "1.2beta", 0},
        {"", "1.0", -1},
        {"", "", 0},
        {"99999999999999999999.1", "99999999999999999998.9", 1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(std::string(entry.a) + " vs " + entry.b);
        EXPECT_EQ(VersionComparator::compareVersion(QString::fromUtf8(entry.a), QString::fromUtf8(entry.b)),
                  entry.order);
        // Swapping the arguments must flip the sign, and 0 stays 0.
        EXPECT_EQ(VersionComparator::compareVersion(QString::fromUtf8(entry.b), QString::fromUtf8(entry.a)),
                  -entry.order);
    }
    EXPECT_TRUE(VersionComparator::isNewer("1.3.0", "1.2.0"));
    EXPECT_FALSE(VersionComparator::isNewer("1.2.0", "1.2.0"));
}
