/*
 * Turns vendor and product ids into a device type by walking the rows of the product table, and
 * reads names, buffer length and record class back out of the same rows. A failed lookup gives
 * type 0, which callers take as "not supported". HID ids go straight to the table, while two kinds
 * of USB id first ask a service passed in by the caller. Where an id stands in more than one row,
 * the earliest row decides.
 */
#include "devices/core/VXDeviceTypes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

using devices::HidInterfaceFilter;
using devices::ProductId;
using devices::ProductIdList;
using devices::ProductRow;

namespace {

constexpr std::uint64_t kNoType = devices::kNoDeviceType;

// The first row (in type order) whose `ids` column holds the product id; 0 when none does.
std::uint64_t typeOfProductId(ProductIdList ProductRow::*ids, std::uint32_t productId)
{
    for (const ProductRow& row : devices::productTable()) {
        if ((row.*ids).find(productId) != nullptr) {
            return row.type;
        }
    }
    return kNoType;
}

const ProductId* hidEntry(std::uint32_t productId)
{
    for (const ProductRow& row : devices::productTable()) {
        if (const ProductId* entry = row.hid.find(productId)) {
            return entry;
        }
    }
    return nullptr;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a filter is added. Until it gets a case, such a filter accepts every size.
bool acceptedBy(HidInterfaceFilter filter, std::int32_t maxInputReportSize)
{
    switch (filter) {
        case HidInterfaceFilter::Any:
            return true;
        case HidInterfaceFilter::Report32Or64:
            return maxInputReportSize == 32 || maxInputReportSize == 64;
        case HidInterfaceFilter::Report64:
            return maxInputReportSize == 64;
        // Rejects one size only: 64 passes and so does 0, the size reported when it is unknown,
        // which the two filters above refuse.
        case HidInterfaceFilter::NotReport2:
            return maxInputReportSize != 2;
    }
    return true;
}

// Types without a row keep the nullptr of the value-initialised array. The index is not checked,
// so each row's type must be below kDeviceTypeCount. The entries point at the product table's own
// texts.
VXDeviceTypeTable column(const char* ProductRow::*text)
{
    VXDeviceTypeTable table{};
    for (const ProductRow& row : devices::productTable()) {
        table[row.type] = row.*text;
    }
    return table;
}

} // namespace

// These four may be filled at start-up rather than at compile time, so a static initialiser in
// another source file must not rely on them.
const VXDeviceTypeTable VXUSBDeviceName = column(&ProductRow::shortName);
const VXDeviceTypeTable VXUSBDeviceDetailName = column(&ProductRow::detailName);
const VXDeviceTypeTable VXUSBDevicePreviewImage = column(&ProductRow::previewImage);
const VXDeviceTypeTable VXUSBDeviceBigImage = column(&ProductRow::bigImage);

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
        return kNoType;
    }
    return typeOfProductId(&ProductRow::hid, productId);
}

std::uint64_t belongUSBTypeVID(std::uint32_t vendorId, std::uint32_t productId, const VXUSBTypeServices& services)
{
    if (std::find(kUsbTableVendorIds.begin(), kUsbTableVendorIds.end(), vendorId) == kUsbTableVendorIds.end()) {
        return kNoType;
    }
    // The range test has to precede the narrowing cast: 0x11760 would otherwise shrink to 0x1760
    // and pass for a boot-mode camera.
    if (productId <= 0xFFFF &&
        containsUint16(kBootModeProductIds.data(), kBootModeProductIds.size(), static_cast<std::uint16_t>(productId))) {
        return services.bootDeviceType ? services.bootDeviceType(static_cast<std::uint16_t>(vendorId),
                                                                 static_cast<std::uint16_t>(productId))
                                       : kNoType;
    }
    if (productId == kPexonChipProductId) {
        if (!services.pexonStoredProductId) {
            return kNoType;
        }
        const std::uint16_t stored = services.pexonStoredProductId();
        if (stored == kPexonChipProductId) {
            return kNoType; // a flash that names the chip id again would only send us round in circles
        }
        // Goes one level deep at most, since the stored id is not the chip id here. A stored
        // boot-mode id still reaches bootDeviceType, and 0xFFFF from an unreadable flash is looked
        // up like any other id.
        return belongUSBTypeVID(kVoctaVendorId, stored, services);
    }
    return typeOfProductId(&ProductRow::usb, productId);
}

bool acceptsHidInterface(std::uint32_t productId, std::int32_t maxInputReportSize)
{
    const ProductId* entry = hidEntry(productId);
    // Filters only narrow listed products; an id that no row lists under hid is accepted at any
    // size.
    return entry == nullptr || acceptedBy(entry->filter, maxInputReportSize);
}

std::uint64_t promoteBySerialNumber(std::uint64_t type, const QString& serialNumber)
{
    const std::uint64_t promoted = devices::productRow(type).promotedBySerialTo;
    // The prefix test is case-sensitive and applied once: "VX12" promotes, "vx12" and "12VX" do
    // not, and the promoted type is not promoted further.
    if (promoted != kNoType && !serialNumber.isEmpty() &&
        (serialNumber.startsWith(QLatin1String("UNVX")) || serialNumber.startsWith(QLatin1String("VX")))) {
        return promoted;
    }
    return type;
}

int receiveLengthForType(std::uint64_t type)
{
    // Values past the last type take the widest buffer.
    constexpr int kWidestReceiveLength = 64;
    return type < kDeviceTypeCount ? devices::productRow(type).receiveLength : kWidestReceiveLength;
}

const char* recordClassForType(std::uint64_t type)
{
    return devices::isProductType(type) ? devices::productRow(type).recordClass : nullptr;
}

std::vector<platform::HidManager::Matching> hidMatching()
{
    std::vector<platform::HidManager::Matching> matching;
    auto add = [&matching](std::uint16_t productId) { matching.push_back({kVoctaVendorId, productId}); };
    for (const ProductRow& row : devices::productTable()) {
        for (const ProductId& entry : row.hid) {
            add(entry.id);
        }
    }
    // A second pass, so that these ids follow all the HID ids. Duplicates are not removed.
    for (const ProductRow& row : devices::productTable()) {
        for (const ProductId& entry : row.usb) {
            if (entry.hidMatchedOnly) {
                add(entry.id);
            }
        }
    }
    return matching;
}

QList<QVariantMap> hidMatchingList()
{
    QList<QVariantMap> list;
    for (const platform::HidManager::Matching& entry : hidMatching()) {
        list.append(
            QVariantMap{{QStringLiteral("VendorID"), entry.vendorId}, {QStringLiteral("ProductID"), entry.productId}});
    }
    return list;
}

std::uint64_t typeOfBootModeProduct(std::uint16_t storedProductId)
{
    return typeOfProductId(&ProductRow::boot, storedProductId);
}

std::uint64_t typeOfBootModeProductText(std::string_view productText)
{
    std::string lower(productText);
    // The codes below are printed in lower case, so the text must be too. Taking each character as
    // unsigned matters because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::uint64_t named = kNoType;
    for (const ProductRow& row : devices::productTable()) {
        for (const ProductId& entry : row.boot) {
            char code[8];
            std::snprintf(code, sizeof code, "%04x", unsigned{entry.id});
            // A hit may start at any character: "100c87" contains "00c8". Further ids of the
            // product already named are skipped, so they don't count as a conflict.
            if (lower.find(code) == std::string::npos || named == row.type) continue;
            if (named != kNoType) return kNoType;
            named = row.type;
        }
    }
    return named;
}

QString deviceTableText(const VXDeviceTypeTable& table, std::uint64_t type)
{
    // The bound is tested first, because the array does not check its index.
    if (type >= kDeviceTypeCount || table[type] == nullptr) {
        return {};
    }
    return QString::fromUtf8(table[type]);
}
