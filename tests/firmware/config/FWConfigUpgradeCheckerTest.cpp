// Which devices the firmware configuration offers an upgrade to.
#include "firmware/config/VXFWConfigUpgradeChecker.h"

#include <gtest/gtest.h>

namespace {

// Two tables of cases pin down when an upgrade is offered. Small builders make a configuration
// with one platform and one firmware group, and the tests copy it and change single fields, so
// that a row differs from the plain case in one respect. The first test checks version range
// matching alone. The second runs the whole decision, where such ranges apply to the application
// version and to the version a device has in a group.
const QString kMac = QLatin1String(VXFWConfigUpgradeChecker::kPlatform);

// The deny ranges given here are held against the version the device reports for this group, not
// against the offered version.
VXFWConfigFirmwareGroup group(const char* name, const char* version, std::vector<VXFWConfigRange> deny = {})
{
    VXFWConfigFirmwareGroup entry;
    entry.groupName = QLatin1String(name);
    entry.version = QLatin1String(version);
    entry.groupRules.denyRanges = std::move(deny);
    return entry;
}

// A configuration offering kernel 1.2.10 on "macOS", with the given application deny ranges.
VXFWConfigDetailResponse detail(std::vector<VXFWConfigRange> appDeny = {})
{
    VXFWConfigDetailResponse config;
    VXFWConfigPlatform mac;
    mac.platform = kMac;
    mac.rules.denyRanges = std::move(appDeny);
    config.platforms = {mac};
    config.firmwares = {group("kernel", "1.2.10")};
    return config;
}

TEST(FWConfigUpgradeChecker, DenyRangesIncludeBothBoundsAndOpenSides)
{
    struct Case {
        const char* version;
        std::vector<VXFWConfigRange> ranges;
        bool matches;
    };
    const std::vector<VXFWConfigRange> band = {{"1.2.0", "1.2.5"}};
    // One matching range is enough: 3 misses the range starting at 4 but hits 1 to 3. A list
    // without ranges matches nothing.
    const Case cases[] = {
        {"1.2.5", band, true},        {"1.2.6", band, false},
        {"1.2", band, true},          {"1.2.0", band, true},
        {"1.1.9", band, false},       {"2.0", {{"", "2.0"}}, true},
        {"0.1", {{"", "2.0"}}, true}, {"2.0.1", {{"", "2.0"}}, false},
        {"9", {{"", ""}}, true},      {"3", {{"4", ""}, {"1", "3"}}, true},
        {"", {{"", ""}}, false},      {"1.0", {}, false},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(VXFWConfigUpgradeChecker::versionMatchesDenyRanges(QLatin1String(entry.version), entry.ranges),
                  entry.matches)
            << entry.version;
    }
}

TEST(FWConfigUpgradeChecker, RulesDecideInOrder)
{
    using Mapper = QHash<QString, QString>;
    VXFWConfigDetailResponse noMac = detail();
    // Differs from kMac only in case, so the platform lookup finds nothing. Offers made with this
    // configuration can therefore come only from the all-zero version rule.
    noMac.platforms[0].platform = QStringLiteral("macos");

    VXFWConfigDetailResponse gray = detail();
    // While gray release is on, the serial must be listed and a group must still be newer: SN-A
    // with kernel 1.3 gets nothing, since 1.2.10 is older.
    gray.grayRelease = VXFWConfigGrayRelease{true, QStringList{QStringLiteral("SN-A")}, 50};
    VXFWConfigDetailResponse grayWithoutList = detail();
    // Gray release switched on without a list admits no serial, not every serial.
    grayWithoutList.grayRelease = VXFWConfigGrayRelease{true, std::nullopt, std::nullopt};
    VXFWConfigDetailResponse grayOff = detail();
    // Switched off, the list is ignored; otherwise its emptiness would shut out SN-B.
    grayOff.grayRelease = VXFWConfigGrayRelease{false, QStringList(), 0};

    VXFWConfigDetailResponse twoGroups = detail();
    // A kernel at 1.2 falls in the denied 1.0 to 1.5, so 9.0 is not offered, yet the search goes
    // on and bt 1.9 to 2.0 still yields an offer.
    twoGroups.firmwares = {group("kernel", "9.0", {{"1.0", "1.5"}}), group("bt", "2.0")};
    VXFWConfigDetailResponse firstDenied = twoGroups;
    // With bt equal on both sides, the denied kernel is the only newer group, so an offer here
    // would mean the denial was ignored.
    firstDenied.firmwares[1].version = QStringLiteral("1.0");

    struct Case {
        const char* what;
        VXFWConfigDetailResponse config;
        // Versions on the device by group name; a configured group absent here is passed over
        // without ending the search.
        Mapper versions;
        const char* app;
        const char* serial;
        bool offered;
    };
    // The all-zero rule needs every part of every value to be zero: 000 counts, 0.0.1 and 0.a do
    // not, and an empty mapper does not qualify. The 1.2.9 row guards against comparing as text,
    // which would put 1.2.10 first.
    const Case cases[] = {
        {"zeros before anything", noMac, {{"kernel", "0.0.0"}}, "1.2.3", "SN-B", true},
        {"zeros everywhere", noMac, {{"kernel", "0"}, {"bt", "000"}, {"x", "0.0.0.0"}}, "1.0", "", true},
        {"one non-zero value", noMac, {{"kernel", "0"}, {"bt", "1.0"}}, "1.0", "", false},
        {"0.0.1 is not zeros", noMac, {{"kernel", "0.0.1"}}, "1.0", "", false},
        {"0.a is not zeros", noMac, {{"kernel", "0.a"}}, "1.0", "", false},
        {"empty mapper", detail(), {}, "1.0", "", false},
        {"platform spelled otherwise", noMac, {{"kernel", "1.0"}}, "1.0", "", false},
        {"no platforms", VXFWConfigDetailResponse{}, {{"kernel", "1.0"}}, "1.0", "", false},
        {"newer group", detail(), {{"kernel", "1.2.9"}}, "1.0", "", true},
        {"older target", detail(), {{"kernel", "1.2.11"}}, "1.0", "", false},
        {"same version", detail(), {{"kernel", "1.2.10"}}, "1.0", "", false},
        {"app at upper bound", detail({{"1.2.0", "1.2.5"}}), {{"kernel", "1.0"}}, "1.2.5", "", false},
        {"app past upper bound", detail({{"1.2.0", "1.2.5"}}), {{"kernel", "1.0"}}, "1.2.6", "", true},
        {"app 1.2 equals 1.2.0", detail({{"1.2.0", "1.2.5"}}), {{"kernel", "1.0"}}, "1.2", "", false},
        {"app below max-only", detail({{"", "2.0"}}), {{"kernel", "1.0"}}, "2.0", "", false},
        {"gray, not listed", gray, {{"kernel", "1.0"}}, "1.0", "SN-B", false},
        {"gray, listed", gray, {{"kernel", "1.0"}}, "1.0", "SN-A", true},
        {"gray, listed, nothing newer", gray, {{"kernel", "1.3"}}, "1.0", "SN-A", false},
        {"gray without a list", grayWithoutList, {{"kernel", "1.0"}}, "1.0", "SN-A", false},
        {"gray off", grayOff, {{"kernel", "1.0"}}, "1.0", "SN-B", true},
        {"first group denied, second newer", twoGroups, {{"kernel", "1.2"}, {"bt", "1.9"}}, "1.0", "", true},
        {"first group denied, second same", firstDenied, {{"kernel", "1.2"}, {"bt", "1.0"}}, "1.0", "", false},
        {"group missing from mapper", twoGroups, {{"bt", "1.9"}}, "1.0", "", true},
        {"group name unknown", detail(), {{"bt", "0.1"}}, "1.0", "", false},
    };
    for (const Case& entry : cases) {
        // A failed expectation does not stop the loop, so one run reports every wrong row by its
        // label.
        EXPECT_EQ(VXFWConfigUpgradeChecker::canUpgradeWithConfigDetail(
                      entry.config, entry.versions, kMac, QLatin1String(entry.app), QLatin1String(entry.serial)),
                  entry.offered)
            << entry.what;
    }
}

} // namespace
