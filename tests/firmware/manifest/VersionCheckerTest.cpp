// The manifests' version comparison and deny-rule walk.
#include "firmware/manifest/VersionChecker.h"

#include <gtest/gtest.h>

namespace {

// Parts compare as numbers, so 1.10 is above 1.9 although plain text order would say otherwise.
// Missing or empty parts count as 0, and text after a part's leading digits is ignored.
TEST(VersionChecker, ComparesDottedVersionsPartByPart)
{
    struct Case {
        const char* first; // nullptr: a null text
        const char* second;
        int expected;
    };
    // In "V1.2" the first part does not start with a number and counts as 0, which puts it below
    // 1.2. A sign is read as part of the number: "+3" equals 3, and "-1" is below 0.
    const Case cases[] = {
        {"1.2", "1.2.0", 0},        {"1.10", "1.9", 1},
        {"1.9", "1.10", -1},        {"1.2.a", "1.2.0", 0},
        {"1.2.3-beta", "1.2.3", 0}, {"V1.2", "1.2", -1},
        {nullptr, "0", 0},          {nullptr, "0.0.0", 0},
        {"", "0.0.0", 0},           {nullptr, "0.0.1", -1},
        {"", nullptr, 0},           {" 2.+3", "2.3", 0},
        {"1.-1", "1.0", -1},        {"1..2", "1.0.2", 0},
        {"2.0.0.1", "2", 1},        {"99999999999999999999", "9223372036854775807", 0}, // saturates instead of wrapping
        {"1.0.4", "1.0.3", 1},
    };
    for (const Case& entry : cases) {
        const QString first = entry.first ? QString::fromLatin1(entry.first) : QString();
        const QString second = entry.second ? QString::fromLatin1(entry.second) : QString();
        EXPECT_EQ(VersionChecker::compareVersion(first, second), entry.expected)
            << (entry.first ? entry.first : "(null)") << " vs " << (entry.second ? entry.second : "(null)");
        // Swapping the arguments must flip the sign, and equal versions must stay equal in both
        // directions.
        EXPECT_EQ(VersionChecker::compareVersion(second, first), -entry.expected);
    }
}

// A version on its own denies exactly the versions equal to it. Followed directly by "-", it
// becomes an exclusive bound instead: "1.0.3", "-" denies 1.0.2 and allows 1.0.3. A "-" with no
// version before it does nothing.
TEST(VersionChecker, DenyRulesWalkedWithOneRememberedBound)
{
    struct Case {
        QStringList rules;
        QStringList denied;
        QStringList allowed;
    };
    const QString dash = QStringLiteral("-");
    // An empty version counts as 0, so the bound 1.0.3 denies it. The last row allows it, although
    // a null text compares equal to it, so a null rule has to be skipped rather than compared.
    const Case cases[] = {
        {{}, {}, {"0", "1.0.3", "", "99.9"}},
        {{"1.0.3"}, {"1.0.3", "1.0.3.0"}, {"1.0.2", "1.0.4"}},
        {{"1.0.3", dash}, {"1.0.2", "0.9", ""}, {"1.0.3", "1.0.4"}},
        {{"1.0.0", dash, "1.0.5"}, {"0.9.9", "1.0.5"}, {"1.0.0", "1.0.3", "1.0.6"}},
        {{dash, "1.0.5"}, {"1.0.5"}, {"0.1", "1.0.4", "1.0.6"}},
        {{"2.0", dash, dash}, {"1.9"}, {"2.0", "3"}},
        // A null entry (a manifest's non-text element) denies nothing and forgets the bound.
        {{"2.0", QString(), dash}, {"2.0"}, {"1.0", "3"}},
        {{QString()}, {}, {"", "0", "1.0"}},
    };
    for (const Case& entry : cases) {
        for (const QString& version : entry.denied) {
            EXPECT_FALSE(VersionChecker::isVersionAllowed(version, entry.rules))
                << version.toStdString() << " in " << entry.rules.join(u' ').toStdString();
        }
        for (const QString& version : entry.allowed) {
            EXPECT_TRUE(VersionChecker::isVersionAllowed(version, entry.rules))
                << version.toStdString() << " in " << entry.rules.join(u' ').toStdString();
        }
    }
}

} // namespace
