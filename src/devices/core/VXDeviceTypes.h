#pragma once

#include "devices/core/ProductTable.h"
#include "platform/hid/HidManager.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The device-type tables of discovery, as views of the product table (ProductTable.h): which
// product a connected device is, decided once at arrival from its vendor and product id, and
// everything that follows from the type (record class, input buffer length, names and pictures).
//
// Type 0 means "not supported": no record is ever created for it. Types 1 to 99 are products;
// type 27 exists in every table although no product id maps to it.
//
// Threads: every function is pure (the USB table's two exceptions ask the services they are
// given) and may be called from any thread.

inline constexpr std::size_t kDeviceTypeCount = devices::kDeviceTypeCount;
// The maker's vendor id.
inline constexpr std::uint32_t kVoctaVendorId = devices::kVoctaVendorId;
// Vendor ids under which the USB type table recognises the maker's cameras (chip makers' ids
// that some camera firmwares present, and the maker's own).
inline constexpr std::array<std::uint32_t, 6> kUsbTableVendorIds = {0x0C45, 0x1234, 0x1BCF, 0x1C45, 0x1D6B, 0x328F};

// Product ids of the maker's vendor id that belong to products served by the maker's other
// desktop application, in their stored order.
inline constexpr std::array<std::uint16_t, 13> PALETTO_PIDS = {0x00C8, 0x00C7, 0x00C0, 0x00E1, 0x00EF, 0x00F1, 0x00FD,
                                                               0x0101, 0x0111, 0x0105, 0x0118, 0x00FC, 0x0128};

// The product id a camera chip presents instead of its own; the real one is in its serial flash.
inline constexpr std::uint16_t kPexonChipProductId = 0x6362;
// Product ids of DOZ760o-family cameras in boot mode; their customer memory names the product.
inline constexpr std::array<std::uint16_t, 2> kBootModeProductIds = {0x1760, 0x7609};

// True when `value` is among the first `count` entries of `table`.
bool containsUint16(const std::uint16_t* table, std::size_t count, std::uint16_t value);

// The HID type table: 0 unless the vendor is the maker's; then the type of the product id, or 0.
std::uint64_t belongHIDTypeVID(std::uint32_t vendorId, std::uint32_t productId);

// What the USB type table asks of other services for its two exceptions.
struct VXUSBTypeServices {
    // Type of a boot-mode camera with these ids (0 when it cannot be told).
    std::function<std::uint64_t(std::uint16_t vendorId, std::uint16_t productId)> bootDeviceType;
    // The product id stored in the serial flash of the camera chip camera that is arriving
    // (0xFFFF when it cannot be read).
    std::function<std::uint16_t()> pexonStoredProductId;
};

// The USB type table: 0 unless the vendor is one of kUsbTableVendorIds; then the type of the
// product id whichever of those vendors it came with. Boot-mode ids ask `services.bootDeviceType`,
// the camera chip id types as the product id stored in its flash (with the maker's vendor id);
// without the service either exception types 0.
std::uint64_t belongUSBTypeVID(std::uint32_t vendorId, std::uint32_t productId, const VXUSBTypeServices& services = {});

// The per-product interface filters: a device with several HID interfaces is matched once per
// interface, and only the interface with the named maximum input-report size is taken.
bool acceptsHidInterface(std::uint32_t productId, std::int32_t maxInputReportSize);

// The serial-number promotion: a type whose row names a promotion becomes that type when the
// serial number starts with "UNVX" or "VX".
std::uint64_t promoteBySerialNumber(std::uint64_t type, const QString& serialNumber);

// Bytes in a HID record's input buffer for the type.
int receiveLengthForType(std::uint64_t type);

// The record class the factory creates for the type ("VXSPKDevice"…); nullptr for 0 and above 99.
const char* recordClassForType(std::uint64_t type);

// The 85 matching maps handed to HID discovery: {"VendorID": 0x328F, "ProductID": p}, the HID
// ids of every row in type order, then the USB ids whose HID interface is matched too.
QList<QVariantMap> hidMatchingList();
// The same list in the HID layer's own typed form, which discovery uses.
std::vector<platform::HidManager::Matching> hidMatching();

// The type of a boot-mode camera whose customer memory names `storedProductId`; 0 for none.
std::uint64_t typeOfBootModeProduct(std::uint16_t storedProductId);
// The type of a boot-mode camera from the product part of its customer-memory text (what follows
// the maker's vendor id): the row whose boot product id, as four hexadecimal digits, the text
// holds anywhere, in either case. 0 when it holds none, or the ids of two products: a block that
// names two products cannot tell which camera it is.
std::uint64_t typeOfBootModeProductText(std::string_view productText);

// The four model tables indexed by type, views of the product table's name and picture columns.
// nullptr marks an absent entry.
using VXDeviceTypeTable = std::array<const char*, kDeviceTypeCount>;
extern const VXDeviceTypeTable VXUSBDeviceName;
extern const VXDeviceTypeTable VXUSBDeviceDetailName;
extern const VXDeviceTypeTable VXUSBDevicePreviewImage;
extern const VXDeviceTypeTable VXUSBDeviceBigImage;

// Looks a type up in one of the tables above; a null QString for absent entries and types > 99.
QString deviceTableText(const std::array<const char*, kDeviceTypeCount>& table, std::uint64_t type);
