#include "devices/core/VXDeviceTypes.h"

#include <algorithm>

namespace {

struct ProductType {
    std::uint16_t productId;
    std::uint64_t type;
};

// Product id (vendor 0x328F) -> type, by type.
constexpr ProductType kHidTypeTable[] = {
    {0x2015, 1},  {0x2010, 4},  {0x000B, 5},  {0x2016, 5},  {0x008D, 14}, {0x0093, 15}, {0x002D, 21}, {0x0034, 22},
    {0x00B3, 25}, {0x00B7, 25}, {0x00DC, 25}, {0x00DF, 25}, {0x004A, 26}, {0x0029, 28}, {0x0071, 29}, {0x0100, 30},
    {0x006E, 32}, {0x009B, 33}, {0x0082, 34}, {0x00A5, 35}, {0x00E5, 35}, {0x00F3, 38}, {0x00D3, 43}, {0x00E9, 43},
    {0x00AF, 44}, {0x00EB, 44}, {0x00CF, 46}, {0x00E8, 46}, {0x00AD, 47}, {0x00E6, 48}, {0x00D2, 50}, {0x0110, 51},
    {0x00A7, 53}, {0x00ED, 53}, {0x00FE, 54}, {0x00B4, 56}, {0x00E7, 56}, {0x00B6, 57}, {0x00EC, 57}, {0x2005, 62},
    {0x007D, 63}, {0x0109, 64}, {0x011C, 65}, {0x1800, 66}, {0x2002, 67}, {0x1700, 68}, {0x004C, 69}, {0x010A, 70},
    {0x0041, 71}, {0x1901, 72}, {0x2001, 73}, {0x0106, 74}, {0x0119, 75}, {0x000C, 76}, {0x0079, 77}, {0x0088, 77},
    {0x0107, 78}, {0x011A, 79}, {0x010B, 80}, {0x011D, 81}, {0x010E, 82}, {0x0120, 83}, {0x010D, 84}, {0x011F, 85},
    {0x2021, 86}, {0x0025, 87}, {0x006C, 88}, {0x006F, 89}, {0x00A2, 90}, {0x0031, 91}, {0x1930, 91}, {0x2030, 91},
    {0x2031, 92}, {0x008F, 93}, {0x00A0, 94}, {0x007B, 95}, {0x008A, 96}, {0x00C5, 97}, {0x0021, 98}, {0x010F, 99},
};

// Product id (any of the six vendors) -> type, by type.
constexpr ProductType kUsbTypeTable[] = {
    {0x0049, 2},  {0x0078, 3},  {0x002C, 6},  {0x0044, 6},  {0x00EA, 6},  {0x0073, 7},  {0x00BA, 8},
    {0x00DA, 8},  {0x00C4, 9},  {0x004E, 10}, {0x0074, 11}, {0x2013, 12}, {0x007C, 13}, {0x003F, 16},
    {0x006D, 17}, {0x008B, 18}, {0x00E2, 18}, {0x00E3, 18}, {0x0121, 18}, {0x003C, 19}, {0x0072, 20},
    {0x1912, 23}, {0x008C, 24}, {0x0050, 31}, {0x0B12, 31}, {0x009B, 33}, {0x00A6, 40}, {0x00A4, 41},
    {0x00A3, 42}, {0x00CE, 45}, {0x0103, 58}, {0x0104, 59}, {0x0112, 60}, {0x62C0, 61}, {0x5678, 69},
};

// Record class by type, from type 1.
constexpr const char* kRecordClassTable[kDeviceTypeCount - 1] = {
    "VXWSeriesDevice",       // 1
    "VXWSeriesDevice",       // 2
    "VXWSeriesDevice",       // 3
    "VXWSeriesDevice",       // 4
    "VXWSeriesDevice",       // 5
    "VXUSBDevice",           // 6
    "VXUSBDevice",           // 7
    "VXUSBDevice",           // 8
    "VXUSBDevice",           // 9
    "VXUSBDevice",           // 10
    "VXUSBDevice",           // 11
    "VXUSBDevice",           // 12
    "VXUSBDevice",           // 13
    "VXKJ1Device",           // 14
    "VXWSeriesDevice",       // 15
    "VXUSBDevice",           // 16
    "VXUSBDevice",           // 17
    "VXUSBDevice",           // 18
    "VXUSBDevice",           // 19
    "VXUSBDevice",           // 20
    "VXWSeriesDevice",       // 21
    "VXWSeriesDevice",       // 22
    "VXUSBDevice",           // 23
    "VXUSBDevice",           // 24
    "VXKJ1Device",           // 25
    "VXWSeriesDevice",       // 26
    "VXWSeriesDevice",       // 27
    "VXKJ1Device",           // 28
    "VXKJ1Device",           // 29
    "VXKJ3Device",           // 30
    "VXWSeriesDevice",       // 31
    "VXWSeriesDevice",       // 32
    "VXKJ1Device",           // 33
    "VXKJ1Device",           // 34
    "VXKJ1Device",           // 35
    "VXUSBDevice",           // 36
    "VXUSBDevice",           // 37
    "VXKJ1Device",           // 38
    "VXUSBDevice",           // 39
    "VXUSBDevice",           // 40
    "VXUSBDevice",           // 41
    "VXUSBDevice",           // 42
    "VXKJ1Device",           // 43
    "VXKJ1Device",           // 44
    "VXUSBDevice",           // 45
    "VXKJ1Device",           // 46
    "VXKJ1Device",           // 47
    "VXKJ1Device",           // 48
    "VXUSBDevice",           // 49
    "VXKJ1Device",           // 50
    "VXKJ1Device",           // 51
    "VXUSBDevice",           // 52
    "VXKJ1Device",           // 53
    "VXKJ1Device",           // 54
    "VXUSBDevice",           // 55
    "VXKJ1Device",           // 56
    "VXKJ1Device",           // 57
    "VXUSBDevice",           // 58
    "VXUSBDevice",           // 59
    "VXHHWDevice",           // 60
    "VXHHWDevice",           // 61
    "VXSPKDevice",           // 62
    "VXSPKDevice",           // 63
    "VXTonewellDevice",      // 64
    "VXTonewellDevice",      // 65
    "VXQSeriesDevice",       // 66
    "VXSPKDevice",           // 67
    "VXQSeriesDevice",       // 68
    "VXSPKDevice",           // 69
    "VXTonewellDevice",      // 70
    "VXSPKDevice",           // 71
    "VXQSeriesDevice",       // 72
    "VXQSeriesDevice",       // 73
    "VXTonewellDevice",      // 74
    "VXTonewellDevice",      // 75
    "VXQSeriesDevice",       // 76
    "VXSPKDevice",           // 77
    "VXTonewellDevice",      // 78
    "VXTonewellDevice",      // 79
    "VXTonewellDevice",      // 80
    "VXTonewellDevice",      // 81
    "VXTonewellDevice",      // 82
    "VXTonewellDevice",      // 83
    "VXTonewellDevice",      // 84
    "VXTonewellDevice",      // 85
    "VXESHeadsDevice",       // 86
    "VXESHeadsDevice",       // 87
    "VXESHeadsDevice",       // 88
    "VXESHeadsDevice",       // 89
    "VXESHeadsDevice",       // 90
    "VXDongleDevice",        // 91
    "VXNDongleDevice",       // 92
    "VXNDongleDevice",       // 93
    "VXNDongleDevice",       // 94
    "VXNDongleDevice",       // 95
    "VXNDongleDevice",       // 96
    "VXNDongleDevice",       // 97
    "VXUSBControllerDevice", // 98
    "VXTonewellDevice",      // 99
};

// Types whose HID input buffer holds 21 bytes, and those that hold 64; every other type holds 32.
constexpr std::uint64_t kReceiveLength21Types[] = {66, 68, 72, 73, 76, 91};
constexpr std::uint64_t kReceiveLength64Types[] = {6,  7,  8,  9,  12, 13, 16, 17, 18, 19, 20, 23, 24, 25, 36, 37,
                                                   39, 40, 41, 42, 45, 49, 52, 55, 58, 59, 60, 61, 88, 89, 90};
constexpr std::uint64_t kFirstTypeWith64Always = 99;

constexpr std::uint64_t kSerialPromotionFrom = 69;
constexpr std::uint64_t kSerialPromotionTo = 70;

std::uint64_t lookUp(const ProductType* table, std::size_t count, std::uint32_t productId)
{
    for (std::size_t index = 0; index < count; ++index) {
        if (table[index].productId == productId) {
            return table[index].type;
        }
    }
    return 0;
}

template <std::size_t N>
bool containsType(const std::uint64_t (&types)[N], std::uint64_t type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

} // namespace

bool containsUint16(const std::uint16_t* table, std::size_t count, std::uint16_t value)
{
    if (table == nullptr) {
        return false;
    }
    return std::find(table, table + count, value) != table + count;
}

std::uint64_t belongHIDTypeVID(std::uint32_t vendorId, std::uint32_t productId)
{
    if (vendorId != kVoctaVendorId) {
        return 0;
    }
    return lookUp(kHidTypeTable, std::size(kHidTypeTable), productId);
}

std::uint64_t belongUSBTypeVID(std::uint32_t vendorId, std::uint32_t productId, const VXUSBTypeServices& services)
{
    if (std::find(kUsbTableVendorIds.begin(), kUsbTableVendorIds.end(), vendorId) == kUsbTableVendorIds.end()) {
        return 0;
    }
    if (productId <= 0xFFFF &&
        containsUint16(kBootModeProductIds.data(), kBootModeProductIds.size(), static_cast<std::uint16_t>(productId))) {
        return services.bootDeviceType ? services.bootDeviceType(static_cast<std::uint16_t>(vendorId),
                                                                 static_cast<std::uint16_t>(productId))
                                       : 0;
    }
    if (productId == kPexonChipProductId) {
        if (!services.pexonStoredProductId) {
            return 0;
        }
        const std::uint16_t stored = services.pexonStoredProductId();
        if (stored == kPexonChipProductId) {
            return 0; // a flash that names the chip id again would only send us round in circles
        }
        return belongUSBTypeVID(kVoctaVendorId, stored, services);
    }
    return lookUp(kUsbTypeTable, std::size(kUsbTypeTable), productId);
}

bool acceptsHidInterface(std::uint32_t productId, std::int32_t maxInputReportSize)
{
    switch (productId) {
        case 0x004C:
            return maxInputReportSize == 32 || maxInputReportSize == 64;
        case 0x0106:
        case 0x0107:
        case 0x0109:
        case 0x010A:
        case 0x010B:
        case 0x010D:
        case 0x010E:
            return maxInputReportSize == 64;
        case 0x0079:
            return maxInputReportSize != 2;
        default:
            return true;
    }
}

std::uint64_t promoteBySerialNumber(std::uint64_t type, const QString& serialNumber)
{
    if (type == kSerialPromotionFrom && !serialNumber.isEmpty() &&
        (serialNumber.startsWith(QLatin1String("UNVX")) || serialNumber.startsWith(QLatin1String("VX")))) {
        return kSerialPromotionTo;
    }
    return type;
}

int receiveLengthForType(std::uint64_t type)
{
    if (containsType(kReceiveLength21Types, type)) {
        return 21;
    }
    if (containsType(kReceiveLength64Types, type) || type >= kFirstTypeWith64Always) {
        return 64;
    }
    return 32;
}

const char* recordClassForType(std::uint64_t type)
{
    if (type == 0 || type >= kDeviceTypeCount) {
        return nullptr;
    }
    return kRecordClassTable[type - 1];
}

QList<QVariantMap> hidMatchingList()
{
    QList<QVariantMap> list;
    auto add = [&list](std::uint16_t productId) {
        list.append(
            QVariantMap{{QStringLiteral("VendorID"), kVoctaVendorId}, {QStringLiteral("ProductID"), productId}});
    };
    for (const ProductType& entry : kHidTypeTable) {
        add(entry.productId);
    }
    for (std::uint16_t productId : kMatchedOnlyHidProductIds) {
        add(productId);
    }
    return list;
}

QString deviceTableText(const std::array<const char*, kDeviceTypeCount>& table, std::uint64_t type)
{
    if (type >= kDeviceTypeCount || table[type] == nullptr) {
        return {};
    }
    return QString::fromUtf8(table[type]);
}
