// The per-type facts of the page-side firmware check and the decisions of the three holders'
// policies, as tables: shown versions, manifest paths per type, product id and environment, and
// the red point a manifest gives.
#include "../common/FirmwareCheckFixture.h"

#include "devices/core/ProductTable.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/camera/CameraCheckModels.h"
#include "pages/camera/TOFCheckPolicy.h"
#include "pages/camera/VXDeviceDetailVersionView.h"
#include "pages/camera/VersionStripCheckPolicy.h"
#include "pages/camera/W3202KCheckPolicy.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using checktest::FirmwareCheckFixture;
using Subject = FirmwareCheckPolicy::Subject;

// Goes through the same parser as a downloaded manifest, so the case tables hold real parsed
// models. The result is dereferenced straight away, so the arguments must produce text that
// parses. With both rule lists left out, only the kernel version can decide.
VXUpgradeModel manifest(const QString& kernel, const QStringList& kernelRules = {}, const QStringList& appRules = {})
{
    return *VXUpgradeModel::fromManifestData(FirmwareCheckFixture::manifest(kernel, kernelRules, appRules));
}

// Under the common rule only the leading digits count, and the last two of them become the second
// and third parts. "1015" gives 10.1.5. "12a" keeps 12, is filled with a zero on the left and
// gives 0.1.2. "0a5" stops at the 0 and gives 0.0.0.
TEST(FirmwareCheckModels, DisplayVersions)
{
    struct Case {
        std::uint64_t type;
        const char* version;
        const char* shown;
    };
    // Type 60 splits by position instead: one character, one character, then two. "12345"
    // therefore gives 1.2.34 and its fifth character is dropped. A very long run of digits is cut
    // short, and must not overflow into a negative or zero version.
    const Case cases[] = {
        {31, "123", "1.2.3"},
        {31, "1015", "10.1.5"},
        {31, "0a5", "0.0.0"},
        {6, "12a", "0.1.2"},
        {58, "", "0.0.0"},
        {60, "1234", "1.2.34"},
        {60, "12345", "1.2.34"},
        {60, "123", "1.2.3"},   // shorter than four characters: the common rule
        {61, "1234", "12.3.4"}, // only type 60 reads the module's form
        {7, "-12", "0.0.0"},    // a sign is not a digit
        {7, "99999999999999999999999", "9999999999999999.9.9"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.version);
        EXPECT_EQ(VXDeviceDetailVersionView::displayVersionFor(entry.type, QString::fromLatin1(entry.version)),
                  QString::fromLatin1(entry.shown));
    }
}

// The version that is compared isn't always the one that is shown. Type 31 builds its own from the
// raw text, type 60 takes the displayed string, and type 58 takes the raw text as it stands.
TEST(FirmwareCheckModels, StripCurrentVersions)
{
    EXPECT_EQ(VersionStripCheckPolicy::currentVersionFor(31, QStringLiteral("123"), QStringLiteral("1.2.3")),
              QStringLiteral("1.2.3"));
    // The first three characters are taken as they are, letters included, and the fourth is
    // dropped. The display rule would stop at the "a", so the two conversions can't stand in for
    // each other.
    EXPECT_EQ(VersionStripCheckPolicy::currentVersionFor(31, QStringLiteral("1a9z"), {}), QStringLiteral("1.a.9"));
    // Missing characters are filled with zeros on the right here, so "1" becomes 1.0.0. The
    // display rule fills on the left.
    EXPECT_EQ(VersionStripCheckPolicy::currentVersionFor(31, QStringLiteral("1"), {}), QStringLiteral("1.0.0"));
    EXPECT_EQ(VersionStripCheckPolicy::currentVersionFor(60, QStringLiteral("1234"), QStringLiteral("1.2.34")),
              QStringLiteral("1.2.34"));
    // The displayed 1.0.5 is passed in but must be ignored: the undotted "105" comes back.
    EXPECT_EQ(VersionStripCheckPolicy::currentVersionFor(58, QStringLiteral("105"), QStringLiteral("1.0.5")),
              QStringLiteral("105"));
}

// Every row of a holder's table belongs to a type whose page is that holder.
TEST(FirmwareCheckModels, RowsBelongToTheirHoldersPages)
{
    // The strip is shared by several pages, so its rows are checked against a set of names, while
    // the other two holders each have exactly one page.
    const QSet<QString> stripPages{QStringLiteral("VXW310UVCDetailView"), QStringLiteral("VXQuasraDetailView"),
                                   QStringLiteral("VXW320UVCDetailView")};
    for (std::uint64_t type : devices::modelTypes(pages::versionStripModels())) {
        EXPECT_TRUE(stripPages.contains(QString::fromLatin1(devices::productRow(type).page))) << type;
    }
    for (std::uint64_t type : devices::modelTypes(pages::w3202KCheckModels())) {
        EXPECT_STREQ(devices::productRow(type).page, "VXW3202KDetailView") << type;
    }
    for (std::uint64_t type : devices::modelTypes(pages::tofCheckModels())) {
        EXPECT_STREQ(devices::productRow(type).page, "VXY410TOFDetailView") << type;
    }
}

TEST(FirmwareCheckModels, StripPerTypeRules)
{
    // The loop runs over the whole range of device types, not just those whose page carries a
    // strip, so the lookup has to return a model for every type from 1 up. A new device type is
    // covered here as soon as the count grows.
    for (std::uint64_t type = 1; type < devices::kDeviceTypeCount; ++type) {
        const pages::VersionStripModel& model = pages::versionStripModel(type);
        // These types answer a click with a notice and never check by themselves. Types 60 and 61
        // also skip the automatic check but aren't notice-only, which is why the next two
        // expectations differ.
        const bool older = (type >= 6 && type <= 11) || type == 19 || type == 20;
        EXPECT_EQ(model.noticeOnly, older) << type;
        EXPECT_EQ(model.automaticCheck, !older && type != 60 && type != 61) << type;
        EXPECT_EQ(model.forcedRedPoint, type == 61) << type;
        EXPECT_EQ(model.moduleSerial, type == 60 || type == 61) << type;
        // This is not the same set as the older types: 6, 10 and 19 are older but keep the flag
        // off, while 60 and 61 have it on without being older.
        const bool pageTurnsOff =
            type == 7 || type == 8 || type == 9 || type == 11 || type == 20 || type == 60 || type == 61;
        EXPECT_EQ(model.redPointOff, pageTurnsOff) << type;
        // Type 31 is the only one with a manifest address in the strip's table. The others leave
        // it empty, and an empty address gives an empty path in both environments.
        EXPECT_EQ(model.manifest.isEmpty(), type != 31) << type;
    }
}

// The three address tables: type × product id × environment → path (empty: no address).
TEST(FirmwareCheckModels, ManifestPaths)
{
    enum Holder { Strip, W3202K, TOF };
    struct Case {
        Holder holder;
        std::uint64_t type;
        std::uint16_t productId;
        const char* test;
        const char* production;
    };
    // The rows with unknown product ids pin the fallbacks. With 0x1234, type 35 falls back to the
    // W320_2K file, because its W172 files are chosen by product id, while type 36 still gets the
    // W172_4K file from its type alone. Type 25 with 0x4321 ends at the same file as 0x00B3.
    const Case cases[] = {
        {Strip, 31, 0x0050, "Y410/device_upgrade_Y410.json", "Speaker/device_upgrade_Y410.json"},
        {Strip, 58, 0x0103, "", ""},
        {Strip, 59, 0x0104, "", ""},
        {Strip, 7, 0x0073, "", ""},
        {Strip, 61, 0x62C0, "", ""},
        {W3202K, 13, 0x007C, "W320_2K/device_upgrade_W320_2K_new.json", "software/W320_2K/device_upgrade_W320_2K.json"},
        {W3202K, 14, 0x008D, "W320_2K_RK/device_upgrade_W320_2K_RK.json", "Speaker/device_upgrade_W320_2K_RK.json"},
        {W3202K, 35, 0x00A5, "Kestrova_device_json_3_0/device_upgrade_W172_4K.json",
         "device_software/W172/device_upgrade_W172_4K.json"},
        {W3202K, 35, 0x00E5, "Kestrova_device_json_3_0/device_upgrade_W172_4K_NEW.json",
         "device_software/W172/device_upgrade_W172_4K_NEW.json"},
        {W3202K, 35, 0x1234, "W320_2K/device_upgrade_W320_2K_new.json", "software/W320_2K/device_upgrade_W320_2K.json"},
        {W3202K, 36, 0x1234, "Kestrova_device_json_3_0/device_upgrade_W172_4K.json",
         "device_software/W172/device_upgrade_W172_4K.json"},
        // Later rows replace earlier ones: type 36 with the newer product id takes the newer file,
        // type 37 takes it whatever its product id.
        {W3202K, 36, 0x00E5, "Kestrova_device_json_3_0/device_upgrade_W172_4K_NEW.json",
         "device_software/W172/device_upgrade_W172_4K_NEW.json"},
        {W3202K, 37, 0x00A5, "Kestrova_device_json_3_0/device_upgrade_W172_4K_NEW.json",
         "device_software/W172/device_upgrade_W172_4K_NEW.json"},
        {W3202K, 39, 0, "Kestrova_device_json_3_0/device_upgrade_W172_4K_7605.json",
         "device_software/W172/device_upgrade_W172_4K_7605.json"},
        {W3202K, 54, 0x00FE, "Kestrova_device_json_3_0/device_upgrade_W320_AF_FIC7605.json",
         "device_software/W320AF/device_upgrade_W320_AF_FIC7605.json"},
        {W3202K, 52, 0, "Kestrova_device_json_3_0/device_upgrade_Y430.json",
         "device_software/Y430/device_upgrade_Y430.json"},
        {W3202K, 48, 0x00E6, "Kestrova_device_json_3_0/device_upgrade_Y410_NEW.json",
         "W172/device_upgrade_Y410_NEW.json"},
        {W3202K, 44, 0x00AF, "W320_2K/device_upgrade_W320_2K_new.json", "software/W320_2K/device_upgrade_W320_2K.json"},
        {TOF, 15, 0x0093, "W320_4K/device_upgrade_W320_4K.json", "Speaker/device_upgrade_W320_4K.json"},
        {TOF, 25, 0x00B7, "Kestrova_device_json_3_0/device_upgrade_W340Pro.json",
         "device_software/W340PRO/device_upgrade_W340Pro.json"},
        {TOF, 25, 0x00DC, "Kestrova_device_json_3_0/device_upgrade_W340Pro_4K_V58.json",
         "device_software/W340PRO/device_upgrade_W340Pro_4K_V58.json"},
        {TOF, 25, 0x00DF, "Kestrova_device_json_3_0/device_upgrade_W340Pro_V58.json",
         "device_software/W340PRO/device_upgrade_W340Pro_V58.json"},
        {TOF, 25, 0x00B3, "Kestrova_device_json_3_0/device_upgrade_W340Pro_4K.json",
         "device_software/W340PRO/device_upgrade_W340Pro_4K.json"},
        {TOF, 25, 0x4321, "Kestrova_device_json_3_0/device_upgrade_W340Pro_4K.json",
         "device_software/W340PRO/device_upgrade_W340Pro_4K.json"},
        {TOF, 33, 0x009B, "Kestrova_device_json_3_0/device_upgrade_Y480.json",
         "device_software/Y480/device_upgrade_Y480.json"},
        {TOF, 32, 0x006E, "Y410_TOF/device_upgrade_Y410_TOF.json", "Speaker/device_upgrade_Y410_TOF.json"},
    };
    // One policy of each kind serves all the rows, so anything set for one row is still there for
    // the next.
    VersionStripCheckPolicy strip;
    W3202KCheckPolicy w3202k;
    TOFCheckPolicy tof;
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << "type " << entry.type << " pid " << entry.productId);
        // The strip policy is told its address from outside, whereas the other two work theirs out
        // from the subject. It must be set again for each strip row: without this, type 58 would
        // still answer with the Y410 path left by type 31.
        if (entry.holder == Strip) strip.setManifest(pages::versionStripModel(entry.type).manifest);
        // The three policies are different classes, so the conditional needs the casts to reach
        // one common type. Casting to references also keeps the call on the real policy object,
        // with no copy made.
        const FirmwareCheckPolicy& policy = entry.holder == Strip    ? static_cast<const FirmwareCheckPolicy&>(strip)
                                            : entry.holder == W3202K ? static_cast<const FirmwareCheckPolicy&>(w3202k)
                                                                     : static_cast<const FirmwareCheckPolicy&>(tof);
        const Subject subject{.type = entry.type, .vendorId = 0x328F, .productId = entry.productId, .version = {}};
        // The flag selects the environment: true asks for the test path, false for the production
        // one.
        EXPECT_EQ(policy.manifestPath(subject, true), QString::fromLatin1(entry.test));
        EXPECT_EQ(policy.manifestPath(subject, false), QString::fromLatin1(entry.production));
    }
}

TEST(FirmwareCheckModels, StripDecisions)
{
    // The application rules are matched against this version: a rule naming 2.1.0 denies the
    // update and one naming 2.0.9 doesn't. The value is global to the process, so each test that
    // relies on it sets it itself.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    VersionStripCheckPolicy strip;
    struct Case {
        const char* name;
        std::uint64_t type;
        const char* deviceVersion;
        const char* display;
        VXUpgradeModel manifest;
        bool redPoint;
    };
    // Parts compare as numbers: 1.10.0 is newer than 1.9.9, and 1.2.00 equals 1.2.0. A single
    // kernel rule denies exactly that version. A version followed by "-" is a lower bound that is
    // itself allowed: with 1.3.0, a device at 1.2.34 is denied and one at 1.3.00 passes.
    const Case cases[] = {
        {"newer by the text order", 58, "1.9.9", "", manifest(QStringLiteral("1.10.0")), true},
        {"same", 58, "1.0.5", "", manifest(QStringLiteral("1.0.5")), false},
        {"older", 58, "2.0.0", "", manifest(QStringLiteral("1.9.9")), false},
        {"no kernel version", 58, "1.0.0", "", VXUpgradeModel{}, false},
        {"three characters of 31", 31, "123", "1.2.3", manifest(QStringLiteral("1.2.4")), true},
        {"31 current", 31, "124", "1.2.4", manifest(QStringLiteral("1.2.4")), false},
        {"60 newer", 60, "1234", "1.2.34", manifest(QStringLiteral("1.2.35")), true},
        {"60 equal by parts", 60, "1200", "1.2.00", manifest(QStringLiteral("1.2.0")), false},
        {"60 version denied", 60, "1234", "1.2.34", manifest(QStringLiteral("2.0.0"), {QStringLiteral("1.2.34")}),
         false},
        {"60 below the bound", 60, "1234", "1.2.34",
         manifest(QStringLiteral("2.0.0"), {QStringLiteral("1.3.0"), QStringLiteral("-")}), false},
        {"60 at the bound", 60, "1300", "1.3.00",
         manifest(QStringLiteral("2.0.0"), {QStringLiteral("1.3.0"), QStringLiteral("-")}), true},
        {"60 application denied", 60, "1234", "1.2.34",
         manifest(QStringLiteral("2.0.0"), {}, {QStringLiteral("2.1.0")}), false},
        {"60 application allowed", 60, "1234", "1.2.34",
         manifest(QStringLiteral("2.0.0"), {}, {QStringLiteral("2.0.9")}), true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Must come before the decision, because type 60 is judged by this string and the policy
        // would otherwise keep the previous row's. Type 58 is judged by the subject's version, so
        // its rows leave it empty.
        strip.setDisplayVersion(QString::fromLatin1(entry.display));
        const Subject subject{
            .type = entry.type, .vendorId = 0, .productId = 0, .version = QString::fromLatin1(entry.deviceVersion)};
        EXPECT_EQ(strip.decide(entry.manifest, subject), entry.redPoint);
    }
    // This question is asked without a manifest, so type 61 gets its red point whatever the reply
    // contained.
    EXPECT_TRUE(strip.forcesRedPointAfterReply({.type = 61, .vendorId = 0, .productId = 0, .version = {}}));
    EXPECT_FALSE(strip.forcesRedPointAfterReply({.type = 60, .vendorId = 0, .productId = 0, .version = {}}));
    EXPECT_TRUE(strip.clickShowsNoticeOnly({.type = 7, .vendorId = 0, .productId = 0, .version = {}}));
    EXPECT_FALSE(strip.clickShowsNoticeOnly({.type = 31, .vendorId = 0, .productId = 0, .version = {}}));
}

TEST(FirmwareCheckModels, W3202KDecisions)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    W3202KCheckPolicy policy;
    struct Case {
        const char* name;
        std::uint64_t type;
        const char* version;
        VXUpgradeModel manifest;
        bool redPoint;
    };
    // Types 39, 49 and 52 light the red point even when the manifest is older or denies the
    // device's version. Type 38 has the same versions as the type 52 row and stays dark, which
    // shows that the type makes the difference. A missing part counts as zero, so 1.2 equals
    // 1.2.0.
    const Case cases[] = {
        {"newer by parts", 14, "1.2", manifest(QStringLiteral("1.2.1")), true},
        {"1.2 equals 1.2.0", 14, "1.2", manifest(QStringLiteral("1.2.0")), false},
        {"version denied", 14, "1.0.3", manifest(QStringLiteral("2.0"), {QStringLiteral("1.0.3")}), false},
        {"application denied", 14, "1.0.0", manifest(QStringLiteral("2.0"), {}, {QStringLiteral("2.1.0")}), false},
        {"forced although current", 39, "9.9.9", manifest(QStringLiteral("1.0.0")), true},
        {"forced although denied", 49, "1.0.3", manifest(QStringLiteral("1.0.0"), {QStringLiteral("1.0.3")}), true},
        {"forced 52", 52, "9.0", manifest(QStringLiteral("1.0")), true},
        {"not forced", 38, "9.0", manifest(QStringLiteral("1.0")), false},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Subject subject{
            .type = entry.type, .vendorId = 0x328F, .productId = 0, .version = QString::fromLatin1(entry.version)};
        EXPECT_EQ(policy.decide(entry.manifest, subject), entry.redPoint);
    }
    // Refusing is separate from having an address: types 13 and 44 are refused here, yet the path
    // table above still gives them a manifest file.
    const std::set<std::uint64_t> refused{13, 40, 41, 42, 43, 44, 45, 46, 47, 50, 53, 56, 57};
    for (std::uint64_t type = 13; type <= 57; ++type) {
        // Types in this range that belong to other pages are skipped, as the policy only answers
        // for its own. The string_view makes this a comparison of text rather than of pointers.
        if (std::string_view(devices::productRow(type).page) != "VXW3202KDetailView") continue;
        EXPECT_EQ(policy.refuses({.type = type, .vendorId = 0, .productId = 0, .version = {}}), refused.contains(type))
            << type;
    }
}

TEST(FirmwareCheckModels, TOFGates)
{
    TOFCheckPolicy policy;
    struct Case {
        const char* name;
        std::uint64_t type;
        const char* version;
        const char* kernel;
        bool redPoint;
    };
    // Two comparisons are at work. Whether the manifest is newer goes by numeric parts, so 1.10.0
    // beats 1.9.9, and the gate is a separate condition on the device's own version. Type 32
    // passes from 3.4.1 on, the bound included. Type 25 is still held at 1.1.6 and passes at
    // 1.1.7, with 1.0.0 let through as an exception.
    const Case cases[] = {
        {"newer", 15, "1.9.9", "1.10.0", true},
        {"not newer", 15, "1.10.0", "1.9.9", false},
        // Plain character order: 3.10.0 sorts before 3.4.1, so that camera is held back.
        {"32 below 3.4.1 by characters", 32, "3.10.0", "3.11.0", false},
        {"32 at 3.4.1", 32, "3.4.1", "3.4.2", true},
        {"32 below", 32, "3.3.9", "3.4.2", false},
        {"25 at the gate", 25, "1.1.6", "1.2.0", false},
        {"25 below the gate", 25, "1.1.5", "1.2.0", false},
        {"25 exempt", 25, "1.0.0", "1.2.0", true},
        {"25 above the gate", 25, "1.1.7", "1.2.0", true},
        {"33 no gate", 33, "0.0.1", "0.0.2", true},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Subject subject{
            .type = entry.type, .vendorId = 0x328F, .productId = 0, .version = QString::fromLatin1(entry.version)};
        // The manifest carries no rules, so a false result can only come from the gate or from a
        // kernel version that isn't newer.
        EXPECT_EQ(policy.decide(manifest(QString::fromLatin1(entry.kernel)), subject), entry.redPoint);
    }
    // A manifest without "kernel_version" offers nothing, even to a page whose version is still empty.
    EXPECT_FALSE(policy.decide(VXUpgradeModel{}, {.type = 15, .vendorId = 0, .productId = 0, .version = {}}));
    EXPECT_TRUE(pages::tofCheckModel(33).checksAfterVersionReply);
    EXPECT_FALSE(pages::tofCheckModel(15).checksAfterVersionReply);
}

} // namespace
