/*
 * Follows a device from its vendor id, product id and input report size to a type number, and from
 * that number to a record class, a receive length, names and pictures. HID cases run through
 * typeHidArrival and USB cases through belongUSBTypeVID; in both, 0 means that no type was found.
 * The first tests walk the included case tables, while the later ones pin edge cases with literal
 * numbers. The record tests ask VXUSBFactoy for a record by type and compare its class, its name
 * and the product row it refers to. The factory test registers classes in the shared
 * DeviceFamilies, and those registrations stay in place for tests that run after it in the same
 * process.
 */
#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/core/VXUSBFactoy.h"

#include <gtest/gtest.h>

#include <set>

namespace {

enum class Bus { Hid, Usb };

// One arrival and the results it must lead to. The report size and the serial number are read for
// HID cases alone, because the USB branch passes just the two ids.
struct TypingCase {
    Bus bus;
    std::uint32_t vendorId;
    std::uint32_t productId;
    std::int32_t maxInputReportSize;
    const char* serialNumber;
    std::uint64_t type;
    const char* recordClass;
    int receiveLength;
};

// The expected table texts of one type. A null pointer means that the table holds no text for that
// type; text() turns it into a null QString.
struct NameCase {
    std::uint64_t type;
    const char* shortName;
    const char* detailName;
    const char* previewImage;
    const char* bigImage;
};

// Written out from the product list by type, independently of the tables under test.
#include "DeviceTypeCases.inc"

// What the device manager does with a HID arrival, up to the type.
std::uint64_t typeHidArrival(std::uint32_t vendorId, std::uint32_t productId, std::int32_t maxInputReportSize,
                             const QString& serial)
{
    // The filter comes first, so a refused interface has type 0 whatever its ids say: 0x004C with
    // report size 63 gives 0, although with size 64 it gives 69.
    if (!acceptsHidInterface(productId, maxInputReportSize)) {
        return 0;
    }
    // Promotion works on the type already found: 0x004C types to 69 and the serial "VX20240001"
    // lifts it to 70, while product 0x2005 keeps 62 with the serial "VX1".
    return promoteBySerialNumber(belongHIDTypeVID(vendorId, productId), serial);
}

// Keeps a missing text (null QString) apart from an empty one. QString's == treats the two as
// equal, so a test that cares has to ask isNull() as well.
QString text(const char* value)
{
    return value == nullptr ? QString() : QString::fromUtf8(value);
}

} // namespace

TEST(DeviceTypes, EveryProductTypesToItsRecordClassAndReceiveLength)
{
    for (const TypingCase& testCase : kTypingCases) {
        const std::uint64_t type = testCase.bus == Bus::Hid ? typeHidArrival(testCase.vendorId, testCase.productId,
                                                                             testCase.maxInputReportSize,
                                                                             QString::fromLatin1(testCase.serialNumber))
                                                            : belongUSBTypeVID(testCase.vendorId, testCase.productId);
        // Names the case in failure output, with both ids padded to four hex digits: product 0x4C
        // appears as "HID 328f:004c".
        const std::string where = QStringLiteral("%1 %2:%3")
                                      .arg(testCase.bus == Bus::Hid ? "HID" : "USB")
                                      .arg(testCase.vendorId, 4, 16, QLatin1Char('0'))
                                      .arg(testCase.productId, 4, 16, QLatin1Char('0'))
                                      .toStdString();
        // A wrong type ends the test here, since the class, length and record checks below are
        // looked up by that type and would only repeat the failure.
        ASSERT_EQ(type, testCase.type) << where;
        EXPECT_STREQ(recordClassForType(type), testCase.recordClass) << where;
        EXPECT_EQ(receiveLengthForType(type), testCase.receiveLength) << where;

        auto record = VXUSBFactoy::createDevice(type);
        ASSERT_NE(record, nullptr) << where;
        EXPECT_EQ(record->deviceType(), type);
        EXPECT_EQ(record->recordClassName(), QString::fromLatin1(testCase.recordClass));
        // Records of these two classes must not be VXHIDDevice objects, and records of every other
        // class in the cases must be. The std::string wrapper makes == compare characters rather
        // than pointers.
        const bool plainUsb =
            std::string(testCase.recordClass) == "VXUSBDevice" || std::string(testCase.recordClass) == "VXHHWDevice";
        EXPECT_EQ(dynamic_cast<VXHIDDevice*>(record.get()) == nullptr, plainUsb) << where;
    }
}

TEST(DeviceTypes, NameAndPictureTablesByType)
{
    for (const NameCase& testCase : kNameCases) {
        EXPECT_EQ(deviceTableText(VXUSBDeviceName, testCase.type), text(testCase.shortName)) << testCase.type;
        EXPECT_EQ(deviceTableText(VXUSBDeviceDetailName, testCase.type), text(testCase.detailName)) << testCase.type;
        EXPECT_EQ(deviceTableText(VXUSBDevicePreviewImage, testCase.type), text(testCase.previewImage))
            << testCase.type;
        EXPECT_EQ(deviceTableText(VXUSBDeviceBigImage, testCase.type), text(testCase.bigImage)) << testCase.type;
        // The comparison above can't tell null from empty, so the absence of a big image is
        // checked on its own.
        EXPECT_EQ(deviceTableText(VXUSBDeviceBigImage, testCase.type).isNull(), testCase.bigImage == nullptr);
    }
    // Type 99 is the last in the table; 100 has to give a null string instead of reading past the
    // end.
    EXPECT_TRUE(deviceTableText(VXUSBDeviceName, 100).isNull());
}

TEST(DeviceTypes, ReceiveLengthsOfTypesWithoutProducts)
{
    // Type 27 has a row, but that row lists neither HID nor USB ids, so no typing case can reach
    // it through an arrival.
    EXPECT_EQ(receiveLengthForType(27), 32);
    // The fallbacks differ: type 0 gets 32, while numbers past the table, such as 100 and 250, get
    // 64.
    EXPECT_EQ(receiveLengthForType(0), 32);
    EXPECT_EQ(receiveLengthForType(100), 64);
    EXPECT_EQ(receiveLengthForType(250), 64);
    EXPECT_STREQ(recordClassForType(27), "VXWSeriesDevice");
}

TEST(DeviceTypes, InterfaceFiltersAndSerialPromotion)
{
    // Each product has its own rule for the report size. 0x004C passes with 64 or 32 but not with
    // 63 or 2, 0x0106 is refused at 32, and 0x0079 is refused at 2 but passes with 0. Of the
    // serials tried on 0x004C, "VX20240001" and "UNVX9" turn 69 into 70, whereas an empty one,
    // "AB12" and the lower-case "vx1" leave 69.
    const struct {
        std::uint32_t productId;
        std::int32_t maxInputReportSize;
        const char* serial;
        std::uint64_t type;
    } cases[] = {
        {0x004C, 64, "VX20240001", 70},
        {0x004C, 32, "UNVX9", 70},
        {0x004C, 64, "", 69},
        {0x004C, 64, "AB12", 69},
        {0x004C, 64, "vx1", 69},
        {0x004C, 2, "VX1", 0},
        {0x004C, 63, "", 0},
        {0x0106, 64, "", 74},
        {0x0106, 32, "", 0},
        {0x010E, 64, "", 82},
        {0x010E, 62, "", 0},
        {0x0079, 2, "", 0},
        {0x0079, 0, "", 77},
        {0x0079, 64, "", 77},
        {0x0088, 2, "", 77},
        {0x2005, 2, "VX1", 62}, // no filter and no promotion for other products
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(typeHidArrival(0x328F, testCase.productId, testCase.maxInputReportSize,
                                 QString::fromLatin1(testCase.serial)),
                  testCase.type)
            << std::hex << testCase.productId << " " << std::dec << testCase.maxInputReportSize << " "
            << testCase.serial;
    }
}

TEST(DeviceTypes, UnknownVendorsAndProductsTypeZero)
{
    EXPECT_EQ(belongHIDTypeVID(0x046D, 0x2015), 0u);
    EXPECT_EQ(belongHIDTypeVID(0x0C45, 0x2015), 0u); // HID table: the maker's vendor only
    EXPECT_EQ(belongHIDTypeVID(0x328F, 0x0049), 0u); // matched, served by the USB table
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x0049), 2u);
    EXPECT_EQ(belongUSBTypeVID(0x046D, 0x0049), 0u); // outside the six vendors
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x2015), 0u);
    // Cut to 16 bits, 0x10049 would become 0x0049 and type to 2. Ids are therefore matched at full
    // width, and the next line checks the same for HID.
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x10049), 0u);
    EXPECT_EQ(belongHIDTypeVID(0x328F, 0x12015), 0u);
    // A pair under another vendor id reaches the type that HID product 0x004C has before
    // promotion.
    EXPECT_EQ(belongUSBTypeVID(0x1234, 0x5678), 69u);
    // Both tables know 0x009B and must agree, so that the type doesn't depend on which bus reports
    // the device first.
    EXPECT_EQ(belongHIDTypeVID(0x328F, 0x009B), 33u);
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x009B), 33u);
    // The factory answers a number without a product with a null record, so callers have to check
    // before using it.
    EXPECT_EQ(VXUSBFactoy::createDevice(0), nullptr);
    EXPECT_EQ(VXUSBFactoy::createDevice(100), nullptr);
}

TEST(DeviceTypes, BootModeAndCameraChipIdsAskTheirServices)
{
    // With no service set, ids that depend on one type to 0 and nothing is called.
    VXUSBTypeServices none;
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x1760, none), 0u);
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x6362, none), 0u);

    std::vector<std::pair<std::uint16_t, std::uint16_t>> bootAsked;
    // The lambda below captures this by reference, so assigning to it later changes what the
    // service answers without setting it up again.
    std::uint16_t stored = 0x007C;
    VXUSBTypeServices services;
    services.bootDeviceType = [&](std::uint16_t vendorId, std::uint16_t productId) -> std::uint64_t {
        bootAsked.emplace_back(vendorId, productId);
        return productId == 0x7609 ? 52 : 0;
    };
    services.pexonStoredProductId = [&] { return stored; };
    EXPECT_EQ(belongUSBTypeVID(0x1BCF, 0x7609, services), 52u);
    EXPECT_EQ(belongUSBTypeVID(0x328F, 0x1760, services), 0u);
    // The log shows that each id pair was asked for once, vendor first, and that an answer of 0 is
    // accepted without asking again.
    EXPECT_EQ(bootAsked, (std::vector<std::pair<std::uint16_t, std::uint16_t>>{{0x1BCF, 0x7609}, {0x328F, 0x1760}}));

    // The id read from the service is looked up in turn: 0x007C gives 13 and 0x0112 gives 60.
    // 0x6362 is the id that triggered the lookup, so reading it back has to end at 0 instead of
    // starting another round. The HID product 0x2015 gives 0 too.
    const struct {
        std::uint16_t stored;
        std::uint64_t type;
    } flash[] = {{0x007C, 13}, {0x017C, 0}, {0xFFFF, 0}, {0x0112, 60}, {0x6362, 0}, {0x2015, 0}};
    for (const auto& entry : flash) {
        stored = entry.stored;
        EXPECT_EQ(belongUSBTypeVID(0x0C45, 0x6362, services), entry.type) << std::hex << entry.stored;
    }
}

TEST(DeviceTypes, MatchingListHoldsEveryHidProductAndTheFiveUsbServedOnes)
{
    const QList<QVariantMap> list = hidMatchingList();
    ASSERT_EQ(list.size(), 85);
    std::set<std::uint32_t> productIds;
    for (const QVariantMap& map : list) {
        // Exactly the two id keys; a further key in the map would fail here.
        EXPECT_EQ(map.size(), 2);
        EXPECT_EQ(map.value(QStringLiteral("VendorID")).toUInt(), 0x328Fu);
        productIds.insert(map.value(QStringLiteral("ProductID")).toUInt());
    }
    // As many distinct ids as list entries, so no product is listed twice.
    EXPECT_EQ(productIds.size(), 85u);
    std::set<std::uint32_t> expected;
    for (const TypingCase& testCase : kTypingCases) {
        if (testCase.bus == Bus::Hid) {
            expected.insert(testCase.productId);
        }
    }
    // These are matched over HID although the HID table doesn't type them: 0x0049 gives 0 there
    // and 2 in the USB table. The HID typing cases therefore can't supply them.
    expected.insert({0x002C, 0x0044, 0x0049, 0x004E, 0x00EA});
    EXPECT_EQ(productIds, expected);

    // The typed form discovery uses is the same list in the same order.
    const std::vector<platform::HidManager::Matching> typed = hidMatching();
    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(typed.size(), static_cast<std::size_t>(list.size()));
    for (std::size_t i = 0; i < typed.size(); ++i) {
        EXPECT_EQ(typed[i].vendorId, list[static_cast<qsizetype>(i)].value(QStringLiteral("VendorID")).toUInt());
        EXPECT_EQ(typed[i].productId, list[static_cast<qsizetype>(i)].value(QStringLiteral("ProductID")).toUInt());
    }
}

TEST(DeviceTypes, ProductsOfTheOtherApplication)
{
    // The order counts, because the loop compares index by index.
    const std::uint16_t expected[] = {0x00C8, 0x00C7, 0x00C0, 0x00E1, 0x00EF, 0x00F1, 0x00FD,
                                      0x0101, 0x0111, 0x0105, 0x0118, 0x00FC, 0x0128};
    ASSERT_EQ(PALETTO_PIDS.size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(PALETTO_PIDS[index], expected[index]);
        // A listed product must stay without a type on both buses, or it would be taken up as a
        // device here too.
        EXPECT_EQ(belongHIDTypeVID(0x328F, expected[index]), 0u);
        EXPECT_EQ(belongUSBTypeVID(0x328F, expected[index]), 0u);
    }
    EXPECT_TRUE(containsUint16(PALETTO_PIDS.data(), PALETTO_PIDS.size(), 0x0128));
    EXPECT_FALSE(containsUint16(PALETTO_PIDS.data(), PALETTO_PIDS.size() - 1, 0x0128)); // only the first `count`
    // A null array gives false even with a count of 3, so it is not read.
    EXPECT_FALSE(containsUint16(nullptr, 3, 0x00C8));
}

#include "devices/DeviceServices.h"
#include "devices/Families.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/core/DeviceFamilies.h"
#include "devices/webcam/VXWSeriesDevice.h"

TEST(DeviceTypes, FactoryBuildsTheClassesOfTheContextsFamilies)
{
    // Before any family is registered every record is its base class.
    auto bare = VXUSBFactoy::createDevice(28);
    EXPECT_EQ(dynamic_cast<VXKJ1Device*>(bare.get()), nullptr);
    EXPECT_NE(dynamic_cast<VXHIDDevice*>(bare.get()), nullptr);
    // The name comes from the product row and not from the C++ class: this object is not a
    // VXKJ1Device and still reports that name.
    EXPECT_EQ(bare->recordClassName(), QStringLiteral("VXKJ1Device"));

    devices::DeviceFamilies& families = devices::DeviceFamilies::shared();
    devices::DeviceServices services;
    services.families = &families;
    devices::registerFamilies(services);
    EXPECT_NE(dynamic_cast<VXKJ1Device*>(VXUSBFactoy::createDevice(28).get()), nullptr);
    EXPECT_NE(dynamic_cast<VXWSeriesDevice*>(VXUSBFactoy::createDevice(2).get()), nullptr);

    // Adds nothing to VXHIDDevice; it exists so that dynamic_cast can tell whether the registered
    // maker was used.
    struct MarkedRecord : VXHIDDevice {};
    families.addRecordClass(QStringLiteral("VXSPKDevice"), [] { return std::make_shared<MarkedRecord>(); });
    auto record = VXUSBFactoy::createDevice(62);
    EXPECT_NE(dynamic_cast<MarkedRecord*>(record.get()), nullptr);
    EXPECT_EQ(record->recordClassName(), QStringLiteral("VXSPKDevice"));
    EXPECT_EQ(record->deviceType(), 62u);
    // The shared families outlive this test, so the marker class has to be taken out again before
    // other tests create type 62.
    families.removeRecordClass(QStringLiteral("VXSPKDevice"));
    EXPECT_EQ(dynamic_cast<MarkedRecord*>(VXUSBFactoy::createDevice(62).get()), nullptr);
}

#include "devices/core/ProductKinds.h"
#include "devices/core/ProductTable.h"

TEST(DeviceTypes, EveryRecordCarriesTheRowItsTypeWasFoundBy)
{
    // Discovery finds the row once: the record the factory makes holds that very row.
    for (const devices::ProductRow& row : devices::productTable()) {
        // Row 0 is in the table but is no product, and the factory returns null for it.
        if (!devices::isProductType(row.type)) {
            continue;
        }
        SCOPED_TRACE(row.type);
        const std::shared_ptr<VXUSBDevice> record = VXUSBFactoy::createDevice(row.type);
        ASSERT_NE(record, nullptr);
        // Compares addresses: the record refers to the table's own row, not to a copy, so the row
        // has to outlive the record.
        EXPECT_EQ(&record->product(), &row);
        EXPECT_EQ(record->deviceType(), row.type);
        EXPECT_EQ(record->recordClassName(), QString::fromLatin1(row.recordClass));
    }
    for (std::uint64_t type : {0ull, 100ull, 1000ull}) {
        EXPECT_EQ(VXUSBFactoy::createDevice(type), nullptr) << type;
    }

    // A record made by hand is of no product until its type is set, and its row follows the type;
    // a type past the table keeps its number and has the empty row.
    VXHIDDevice record;
    EXPECT_EQ(&record.product(), &devices::productRow(devices::kNoDeviceType));
    record.setDeviceType(63);
    EXPECT_EQ(&record.product(), &devices::productRow(63));
    // From here the two disagree on purpose: deviceType() says 150 while product().type says
    // kNoDeviceType. Code that asks the row sees no product.
    record.setDeviceType(150);
    EXPECT_EQ(record.deviceType(), 150u);
    EXPECT_EQ(record.product().type, devices::kNoDeviceType);
    // The other direction: setting the row sets the number, replacing 150 with 98.
    record.setProduct(devices::productRow(98));
    EXPECT_EQ(record.deviceType(), 98u);
    EXPECT_EQ(record.product().recordKind, devices::RecordKind::VXUSBControllerDevice);
}

TEST(DeviceTypes, FamiliesTakeRecordClassesByKindAndRefuseNamesThatAreNone)
{
    // A separate instance, so nothing registered here reaches the shared one the factory uses.
    devices::DeviceFamilies families;
    families.addRecordClass(devices::RecordKind::VXSPKDevice, [] { return std::make_shared<VXHIDDevice>(); });
    families.addRecordClass(QStringLiteral("VXDongleDevice"), [] { return std::make_shared<VXHIDDevice>(); });
    // Not a class of the product table, and a known name in the wrong case.
    families.addRecordClass(QStringLiteral("VXNoSuchDevice"), [] { return std::make_shared<VXHIDDevice>(); });
    families.addRecordClass(QStringLiteral("vxkj1device"), [] { return std::make_shared<VXHIDDevice>(); });

    // Name and kind lead to the same entry: this class was added by kind and is found by name, the
    // next one the other way round.
    EXPECT_TRUE(families.hasRecordClass(QStringLiteral("VXSPKDevice")));
    EXPECT_TRUE(families.hasRecordClass(devices::RecordKind::VXDongleDevice));
    EXPECT_FALSE(families.hasRecordClass(QStringLiteral("VXNoSuchDevice")));
    EXPECT_FALSE(families.hasRecordClass(devices::RecordKind::VXKJ1Device));
    // Not in order of registration: VXSPKDevice was added first but comes second.
    EXPECT_EQ(families.recordClassNames(),
              (QStringList{QStringLiteral("VXDongleDevice"), QStringLiteral("VXSPKDevice")}));
    EXPECT_NE(families.createRecord(devices::RecordKind::VXSPKDevice), nullptr);
    // A valid kind without a registered maker gives null, just as None does.
    EXPECT_EQ(families.createRecord(devices::RecordKind::VXKJ1Device), nullptr);
    EXPECT_EQ(families.createRecord(devices::RecordKind::None), nullptr);

    families.removeRecordClass(QStringLiteral("VXSPKDevice"));
    // Removing a name that was never accepted changes nothing.
    families.removeRecordClass(QStringLiteral("VXNoSuchDevice"));
    EXPECT_EQ(families.recordClassNames(), QStringList{QStringLiteral("VXDongleDevice")});
}
