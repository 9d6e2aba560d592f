// The product table: its per-type columns against the product lists written out independently,
// the udev rule against the ids the table can open, and no device-type number outside the table.
#include "devices/core/ProductTable.h"
#include "devices/core/VXDeviceTypes.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Root of the source tree, taken from the environment. If the variable is unset the paths start at
// the file system root; the rule test then stops at opening its file, and the source scan fails on
// its minimum file count.
QString sourceDir()
{
    return qEnvironmentVariable("KESTROVA_SOURCE_DIR");
}

// One class with the types it serves. byType() turns the lists round, so the order of the types
// within an entry has no meaning.
struct ClassTypes {
    const char* className;
    std::vector<std::uint64_t> types;
};

// Which page each device type opens, as the page dispatch lists it.
const ClassTypes kPages[] = {
    {"VXQuasraDetailView", {1, 2, 3}},
    {"VXBorealisDetailView", {4, 21, 22}},
    {"VXW310DetailView", {5}},
    {"VXW310UVCDetailView", {6, 7, 8, 9, 10, 11, 19, 20, 31, 58, 59, 60, 61}},
    {"VXW320UVCDetailView", {12, 16, 17, 18, 23, 24}},
    {"VXW3202KDetailView",
     {13, 14, 42, 43, 35, 36, 37, 38, 39, 40, 41, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57}},
    {"VXY410TOFDetailView", {15, 25, 32, 33}},
    {"VXW350DetailView", {26, 27}},
    {"VXKJ1DetailView", {28}},
    {"VXKJ1ProDetailView", {29}},
    {"VXKJ3DeviceView", {30}},
    {"VXQLXDetailView", {34}},
    {"VXQ10DetailView", {62}},
    {"VXQ10PlusDetailView", {63, 77}},
    {"VXTonewellDetailView", {64, 65, 70, 74, 75, 78, 79, 80, 81, 82, 83, 84, 85}},
    {"VXQ14DetailView", {66, 72, 73, 76}},
    {"VXQ14MaxDetailView", {67}},
    {"VXQ13DetailView", {68}},
    {"VXQ15DetailView", {69}},
    {"VXQ17DetailView", {71}},
    {"VXES25DetailView", {86, 87, 88}},
    {"VXES18DetailView", {89, 90}},
    {"VXDongleDetailView", {91}},
    {"VXNDongleDetailView", {92, 93, 94, 95, 96, 97}},
    {"VXUSBControlDetailView", {98}},
    {"VXDongleTonewellView", {99}},
    {"VXDeviceDetailView", {0, 55}},
};

// Which upgrade view each device type opens, as the upgrade dispatch lists it.
const ClassTypes kUpgradeViews[] = {
    {"VXCameraUpgradeView", {1, 4, 5, 15, 21, 22, 26, 27, 32}},
    {"VXQLXUpgradeView", {14, 25, 33, 34}},
    {"VXKJ1UpgradeView", {28}},
    {"VXKJ1ProUpgradeView", {29}},
    {"VXKJ3UpgradeView", {30}},
    {"VXBrimelCameraUpgradeView", {31}},
    {"Doz760oUsbUpgradeView", {35, 36, 37, 38, 39, 48, 49, 51, 52, 54, 55}},
    {"VXHHWUpgradeView", {60, 61}},
    {"VXQ10UpgradeView", {62}},
    {"VXSpeakerUpgradeView", {63, 67, 71}},
    {"VXTonewellUpgradeView", {64, 74, 78, 80, 82, 84, 65, 75, 79, 81, 83, 85}},
    {"VXQ13aUpgradeView", {69}},
    {"VXbx1565Upgrade", {77, 89, 95, 96, 97}},
    {"VXHeadSetsUpgradeView", {86}},
    {"VXES25UpgradeView", {87, 88}},
    {"VXDongleUpgradeView", {92, 93}},
    {"VXRAVUVOUpgradeView", {94}},
    {"VXUSBControlUpgradeView", {98}},
    {"VXDongleTonewellUpgradeView", {99}},
    {"VXUpgradeView", {0,  2,  3,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19, 20, 23, 24, 40, 41,
                       42, 43, 44, 45, 46, 47, 50, 53, 56, 57, 58, 59, 66, 68, 70, 72, 73, 76, 90, 91}},
};

// Turns class-to-types lists into a type-to-class map. emplace() leaves an existing entry alone
// and returns false, so a type listed twice fails the test and keeps its first class. Types left
// out are not noticed here; callers compare the size of the map with kDeviceTypeCount.
std::map<std::uint64_t, std::string> byType(const ClassTypes* begin, const ClassTypes* end)
{
    std::map<std::uint64_t, std::string> classes;
    for (const ClassTypes* entry = begin; entry != end; ++entry) {
        for (std::uint64_t type : entry->types) {
            EXPECT_TRUE(classes.emplace(type, entry->className).second) << "type " << type << " listed twice";
        }
    }
    return classes;
}

// Returns the whole set, so that a comparison catches a row that lacks the flag as well as one
// that has it wrongly.
std::set<std::uint64_t> typesWith(std::uint32_t flag)
{
    std::set<std::uint64_t> types;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.has(flag)) types.insert(row.type);
    }
    return types;
}

} // namespace

TEST(ProductTable, PageAndUpgradeColumnsFollowTheDispatchLists)
{
    const auto pages = byType(std::begin(kPages), std::end(kPages));
    const auto upgrades = byType(std::begin(kUpgradeViews), std::end(kUpgradeViews));
    // Required before the loop: at() throws for a type the lists don't contain. Together the lists
    // name 0 to 99, each once.
    ASSERT_EQ(pages.size(), devices::kDeviceTypeCount);
    ASSERT_EQ(upgrades.size(), devices::kDeviceTypeCount);
    for (const devices::ProductRow& row : devices::productTable()) {
        EXPECT_EQ(row.page, pages.at(row.type)) << row.type;
        EXPECT_EQ(row.upgradeView, upgrades.at(row.type)) << row.type;
        // True for 61 and for the odd types from 65 to 85 that open the Tonewell upgrade view,
        // which are 65, 75, 79, 81, 83 and 85. Type 77 is odd and in range but opens
        // VXbx1565Upgrade, so it must be false.
        EXPECT_EQ(row.fixErrorUpgrade, row.type == 61 || (row.type >= 65 && row.type <= 85 && row.type % 2 == 1 &&
                                                          row.upgradeView == std::string("VXTonewellUpgradeView")))
            << row.type;
        // By the list above this means 77, 89, 95, 96 and 97.
        EXPECT_EQ(row.upgradeStartsOnMainThread, row.upgradeView == std::string("VXbx1565Upgrade")) << row.type;
    }
    // Types 32 and 33 share a page class but not the way the page is created, so creation can't be
    // derived from the class name.
    EXPECT_EQ(devices::productRow(33).pageCreation, devices::PageCreation::WithDeviceSpeed);
    EXPECT_EQ(devices::productRow(32).pageCreation, devices::PageCreation::Plain) << "same page class, no speed flag";
    EXPECT_EQ(devices::productRow(34).pageCreation, devices::PageCreation::WithDevice);
    // Index 5 is VXW3202KDetailView. It goes by position, so an entry inserted further up in
    // kPages would make this loop check another page.
    for (std::uint64_t type : kPages[5].types) {
        EXPECT_EQ(devices::productRow(type).pageCreation, devices::PageCreation::WithDeviceIndex) << type;
    }
}

TEST(ProductTable, FlagsVersionsAndBootIdentities)
{
    using namespace devices::ProductFlag;
    // Whole sets are compared, so giving one of these flags to another product means extending the
    // set here.
    EXPECT_EQ(typesWith(kStreamingCamera), (std::set<std::uint64_t>{34}));
    EXPECT_EQ(typesWith(kNamedByProductName), (std::set<std::uint64_t>{34}));
    EXPECT_EQ(typesWith(kUsbSpeedOnly), (std::set<std::uint64_t>{33}));
    EXPECT_EQ(typesWith(kPexonChipCamera), (std::set<std::uint64_t>{13}));
    EXPECT_EQ(typesWith(kPacedFirmware), (std::set<std::uint64_t>{21, 22}));
    EXPECT_EQ(typesWith(kControlButton), (std::set<std::uint64_t>{98}));

    // A row holds one arrivalVersion, so no type can be in both sets.
    std::set<std::uint64_t> releaseAtArrival;
    std::set<std::uint64_t> releaseAtSetup;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.arrivalVersion == devices::ArrivalVersion::HidReleaseThreeDigits) releaseAtArrival.insert(row.type);
        if (row.arrivalVersion == devices::ArrivalVersion::HidReleaseHex) releaseAtSetup.insert(row.type);
        // Type 69 is the one row with a promotion, to 70; 0 means none. The serial cases in the
        // device type tests rely on this pair.
        EXPECT_EQ(row.promotedBySerialTo, row.type == 69 ? 70u : 0u) << row.type;
    }
    EXPECT_EQ(releaseAtArrival, (std::set<std::uint64_t>{30, 35, 38, 43, 44, 46, 47, 48, 50, 51, 53, 54, 56, 57}));
    EXPECT_EQ(releaseAtSetup, (std::set<std::uint64_t>{14}));

    // The lookup takes a product id alone, without a vendor: 0x00A5 gives 36 and 0x00FE gives 55.
    const std::pair<std::uint16_t, std::uint64_t> boot[] = {{0x00A5, 36}, {0x00E5, 37}, {0x00F3, 39},
                                                            {0x00E6, 49}, {0x0110, 52}, {0x00FE, 55}};
    for (const auto& [stored, type] : boot) {
        EXPECT_EQ(typeOfBootModeProduct(stored), type) << std::hex << stored;
    }
    EXPECT_EQ(typeOfBootModeProduct(0x2015), 0u) << "a HID id is no boot identity";
}

TEST(ProductTable, FilterPresetColumnFollowsThePresetList)
{
    using devices::FilterPresets;
    // Lists the exceptions; a type not named here must have the Default presets. Type 46 is such a
    // case, although its neighbours 45 and 47 use W172.
    const std::pair<FilterPresets, std::vector<std::uint64_t>> picked[] = {
        {FilterPresets::W330, {21, 22}},
        {FilterPresets::W350, {26}},
        {FilterPresets::W350Pro, {27}},
        {FilterPresets::W310, {10}},
        {FilterPresets::W310Uvc, {6}},
        {FilterPresets::W310SH, {7}},
        {FilterPresets::W310CSH, {8, 9}},
        {FilterPresets::W315SH, {11}},
        {FilterPresets::W325, {19}},
        {FilterPresets::W325SH, {20}},
        {FilterPresets::QuasraSN, {2, 3}},
        {FilterPresets::Y410, {31}},
        {FilterPresets::W3202K, {13}},
        {FilterPresets::W172, {35, 38, 40, 41, 42, 44, 45, 47, 48, 53, 54, 56, 57}},
        {FilterPresets::Y410FIC7606, {50, 51}},
        {FilterPresets::W3202KFIC7606, {43}},
        {FilterPresets::W3202KRK, {14}},
        {FilterPresets::Y410TOF, {15, 32}},
        {FilterPresets::W110, {58}},
        {FilterPresets::W1102K, {59}},
        {FilterPresets::W1104K, {60}},
    };
    std::map<std::uint64_t, FilterPresets> expected;
    for (const auto& [table, types] : picked) {
        // Plain assignment: if a type stood in two entries, the later one would win without a
        // failure.
        for (std::uint64_t type : types) expected[type] = table;
    }
    for (const devices::ProductRow& row : devices::productTable()) {
        const auto found = expected.find(row.type);
        EXPECT_EQ(row.filterPresets, found == expected.end() ? FilterPresets::Default : found->second) << row.type;
    }
}

TEST(ProductTable, RowsOutsideTheTypeRangeAreTheEmptyRow)
{
    // One number below the products, the first past the table and one far past it. productRow()
    // still returns a usable reference for them, but its recordClass is null, so callers check
    // isProductType() or the type before using the name.
    for (std::uint64_t type : {0ull, 100ull, 1000ull}) {
        const devices::ProductRow& row = devices::productRow(type);
        EXPECT_EQ(row.type, 0u) << type;
        EXPECT_EQ(row.recordClass, nullptr) << type;
        EXPECT_FALSE(devices::isProductType(type)) << type;
    }
    // Being a product type doesn't mean that the device can be found: 27 counts as one although
    // its row has no ids at all.
    EXPECT_TRUE(devices::isProductType(27));
    EXPECT_TRUE(devices::productRow(27).hid.empty() && devices::productRow(27).usb.empty());
}

// The udev rule gives the desktop user every device the table can open, and nothing else: the
// maker's whole vendor id, and for the chip makers' vendor ids exactly the product ids the USB
// table, the boot-mode cameras and the camera chip present.
TEST(ProductTable, UdevRuleCoversExactlyTheIdsTheTableOpens)
{
    QFile file(sourceDir() + QStringLiteral("/packaging/udev/70-kestrova.rules"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QRegularExpression subsystemPattern(QStringLiteral(R"re(SUBSYSTEM=="([^"]+)")re"));
    // Accepts ATTR{idVendor} as well as ATTRS{idVendor}, with four lower-case hex digits. A vendor
    // written in upper case doesn't match and fails the assertion in the loop.
    const QRegularExpression vendorPattern(QStringLiteral(R"re(ATTRS?\{idVendor\}=="([0-9a-f]{4})")re"));
    // Takes one id or several joined by "|". A line on which this finds nothing is read as a grant
    // for the whole vendor.
    const QRegularExpression productPattern(QStringLiteral(R"re(ATTRS?\{idProduct\}=="([0-9a-f|]+)")re"));

    // subsystem -> vendor -> product ids; an empty set means the whole vendor.
    std::map<QString, std::map<std::uint32_t, std::set<std::uint32_t>>> granted;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        // Rules are read line by line, so subsystem, vendor and "uaccess" have to stand on the
        // same line to be counted.
        if (line.startsWith(QLatin1Char('#')) || !line.contains(QStringLiteral("uaccess"))) continue;
        const auto subsystem = subsystemPattern.match(line);
        const auto vendor = vendorPattern.match(line);
        ASSERT_TRUE(subsystem.hasMatch() && vendor.hasMatch()) << line.toStdString();
        // operator[] creates the entry even if no product follows, and the empty set left behind
        // is what stands for the whole vendor.
        std::set<std::uint32_t>& products = granted[subsystem.captured(1)][vendor.captured(1).toUInt(nullptr, 16)];
        ASSERT_TRUE(products.empty()) << "one rule per vendor and subsystem: " << line.toStdString();
        const auto product = productPattern.match(line);
        if (product.hasMatch()) {
            // For example "007c|0112" adds 0x007C and 0x0112.
            for (const QString& id : product.captured(1).split(QLatin1Char('|')))
                products.insert(id.toUInt(nullptr, 16));
        }
    }

    // Everything USB typing can open: the boot-mode ids, the camera chip's id and the usb column
    // of every row. An id added to one of these needs the rule file changed as well.
    std::set<std::uint32_t> usbProducts(kBootModeProductIds.begin(), kBootModeProductIds.end());
    usbProducts.insert(kPexonChipProductId);
    for (const devices::ProductRow& row : devices::productTable()) {
        for (const devices::ProductId& entry : row.usb) usbProducts.insert(entry.id);
    }
    std::map<std::uint32_t, std::set<std::uint32_t>> expected;
    for (std::uint32_t vendor : kUsbTableVendorIds) {
        // The maker's vendor gets the empty set, meaning all its products. The other vendors share
        // one full list rather than each having the ids actually seen under it.
        expected[vendor] = vendor == devices::kVoctaVendorId ? std::set<std::uint32_t>{} : usbProducts;
    }
    for (const char* subsystem : {"hidraw", "usb", "video4linux"}) {
        // A subsystem missing from the rules yields an empty map here and fails the comparison.
        EXPECT_EQ(granted[QString::fromLatin1(subsystem)], expected) << subsystem;
    }
    // The cameras' USB serial ports, which firmware goes over: the maker's own only.
    EXPECT_EQ(granted[QStringLiteral("tty")],
              (std::map<std::uint32_t, std::set<std::uint32_t>>{{devices::kVoctaVendorId, {}}}));
    // The three above and tty; a grant for a fifth subsystem fails here.
    EXPECT_EQ(granted.size(), 4u);
}

// Code outside the product table never tests a device type against a number: it asks the row.
TEST(ProductTable, NoDeviceTypeNumberOutsideTheTable)
{
    // In order, these catch a comparison such as deviceType() == 34, the reversed 34 ==
    // deviceType, a std::uint64_t constant whose name starts with k and contains Type, a literal
    // passed to setDeviceType, createDevice or productRow, and registerPage called with a braced
    // list.
    const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(\bdevice[Tt]ype\s*(\(\s*\))?\s*(==|!=|<=|>=|<|>)\s*\d)")),
        QRegularExpression(QStringLiteral(R"(\b\d+\s*(==|!=)\s*\w*device[Tt]ype\b)")),
        QRegularExpression(QStringLiteral(R"(std::uint64_t\s+k\w*Type\w*\s*=\s*\d)")),
        QRegularExpression(QStringLiteral(R"(\b(setDeviceType|createDevice|productRow)\(\s*\d)")),
        QRegularExpression(QStringLiteral(R"(registerPage\(\s*\{)")),
    };
    const QString root = sourceDir() + QStringLiteral("/src");
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int scanned = 0;
    QStringList offending;
    while (files.hasNext()) {
        const QString path = files.next();
        // The table's own files are where the numbers belong. The match includes the directory, so
        // a ProductTable.cpp elsewhere is still scanned.
        if (path.endsWith(QStringLiteral("/devices/core/ProductTable.cpp")) ||
            path.endsWith(QStringLiteral("/devices/core/ProductTable.h"))) {
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        ++scanned;
        int lineNumber = 0;
        QTextStream stream(&file);
        while (!stream.atEnd()) {
            const QString line = stream.readLine();
            ++lineNumber;
            // Skips lines that are comments from the start. A comment behind code is still
            // searched, so a number test quoted there counts as a finding.
            if (line.trimmed().startsWith(QStringLiteral("//"))) continue;
            for (const QRegularExpression& pattern : patterns) {
                if (pattern.match(line).hasMatch()) {
                    // A line that fits two patterns is listed twice. The source text is filled in
                    // last, so percent signs in it are not taken for placeholders.
                    offending << QStringLiteral("%1:%2: %3").arg(path.mid(root.size() + 1)).arg(lineNumber).arg(line);
                }
            }
        }
    }
    // Without this, a wrong directory would find no files, no offending lines, and pass.
    EXPECT_GT(scanned, 100) << "the scan found the sources";
    EXPECT_TRUE(offending.isEmpty()) << offending.join(QLatin1Char('\n')).toStdString();
}
