#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>

// Everything the application knows about each product it serves, one row per device type.
//
// A device type (1 to 99; 0 means "not supported") is decided once, at arrival, from the USB
// vendor and product id, and from then on selects the record class that speaks the device's
// protocol, the size of its HID input buffer, its names and pictures, its page, its firmware
// route and every per-model difference. All of that lives in the rows of this table, and the
// lists other code reads (the name and picture tables, the HID matching list, the class table,
// the type tables of discovery) are views computed from it (VXDeviceTypes.h). Code elsewhere
// never compares a device type with a number: it asks the row.
//
//   const devices::ProductRow& row = devices::productRow(record->deviceType());
//   if (row.has(devices::ProductFlag::kControlButton)) ...
//
// Threads: the table is constant; every function may be called from any thread.
namespace devices {

// The classes a row selects, by kind; their values are in ProductKinds.h, which only the code
// that chooses by kind includes.
enum class RecordKind : std::uint8_t;
enum class PageKind : std::uint8_t;
enum class UpgradeViewKind : std::uint8_t;

inline constexpr std::size_t kDeviceTypeCount = 100;
// The type of a device no table knows.
inline constexpr std::uint64_t kNoDeviceType = 0;
// The maker's vendor id: the HID ids of the table are ids of this vendor.
inline constexpr std::uint32_t kVoctaVendorId = 0x328F;

// Which of a product's HID interfaces is taken: a device with several HID interfaces is matched
// once per interface, and some products are served through one of them only, told apart by the
// interface's maximum input-report size.
enum class HidInterfaceFilter : std::uint8_t {
    Any,
    Report32Or64, // the interface whose maximum input report is 32 or 64 bytes
    Report64,     // the 64-byte interface
    NotReport2,   // any interface but the 2-byte one
};

// One product id under which a type is recognised.
struct ProductId {
    std::uint16_t id = 0;
    // HID ids: which interface of the product is taken.
    HidInterfaceFilter filter = HidInterfaceFilter::Any;
    // USB ids: the product's HID interface is matched too (and then ignored): its device is
    // served through the USB table.
    bool hidMatchedOnly = false;
    // The device strip's label and popover name for this product id, where they differ from the
    // type's names; nullptr keeps the type's.
    const char* stripName = nullptr;
    const char* stripFullName = nullptr;
};

// A short constant list of product ids.
class ProductIdList {
public:
    static constexpr std::size_t kCapacity = 4;

    constexpr ProductIdList() = default;
    constexpr ProductIdList(std::initializer_list<ProductId> ids)
    {
        for (const ProductId& id : ids) {
            if (count_ == kCapacity) {
                throw std::length_error("a product row holds at most four ids per bus");
            }
            ids_[count_++] = id;
        }
    }

    constexpr const ProductId* begin() const { return ids_.data(); }
    constexpr const ProductId* end() const { return ids_.data() + count_; }
    constexpr std::size_t size() const { return count_; }
    constexpr bool empty() const { return count_ == 0; }
    // The entry for `productId`, nullptr when the list does not hold it.
    constexpr const ProductId* find(std::uint32_t productId) const
    {
        for (const ProductId& entry : *this) {
            if (entry.id == productId) {
                return &entry;
            }
        }
        return nullptr;
    }

private:
    std::array<ProductId, kCapacity> ids_{};
    std::size_t count_ = 0;
};

// Where a HID record's firmware version comes from when the device arrives (USB records always
// take theirs from the device's bcdDevice; every other HID record learns it from its family's
// version reply).
enum class ArrivalVersion : std::uint8_t {
    FromCommandSet,
    HidReleaseHex,         // the HID release number in lower-case hex, taken during the setup
    HidReleaseThreeDigits, // the HID release number as at least three hex digits, after the setup
};

// How the page host builds the type's page.
enum class PageCreation : std::uint8_t {
    Plain,
    WithDeviceSpeed, // the page is told the device's USB 3 state as it is built
    WithDeviceIndex, // the page is told the device's position in the device list
    WithDevice,      // the page is built with its device
};

// The video-filter preset table the modular image panel picks for the type.
enum class FilterPresets : std::uint8_t {
    Default,
    W330,
    W350,
    W350Pro,
    W310,
    W310Uvc,
    W310SH,
    W310CSH,
    W315SH,
    W325,
    W325SH,
    QuasraSN,
    Y410,
    W3202K,
    W172,
    Y410FIC7606,
    W3202KFIC7606,
    W3202KRK,
    Y410TOF,
    W110,
    W1102K,
    W1104K,
};

// Per-model behaviour that is not a column of its own.
namespace ProductFlag {
// The streaming camera: the access-point service follows its arrivals and removals.
inline constexpr std::uint32_t kStreamingCamera = 1u << 0;
// The strip names it from its USB product name ("Uno-…").
inline constexpr std::uint32_t kNamedByProductName = 1u << 1;
// Its USB arrival only notes the device's USB speed; its record comes from its HID interface.
inline constexpr std::uint32_t kUsbSpeedOnly = 1u << 2;
// A camera chip camera whose real product id is stored in its serial flash; the device list's
// count of these chooses which camera the flash look-up reads.
inline constexpr std::uint32_t kPexonChipCamera = 1u << 3;
// Its firmware chunks are paced (8 ms after each).
inline constexpr std::uint32_t kPacedFirmware = 1u << 4;
// The USB control button: kept in step with the microphones' mute state, and its pages are
// cached by the page host while the button stays open.
inline constexpr std::uint32_t kControlButton = 1u << 5;
// A camera whose answer to the end of a firmware transfer is not a verdict: only the final result
// of the upgrade counts.
inline constexpr std::uint32_t kEndReplyIgnored = 1u << 6;
// A camera that says within 5 s of the last firmware packet that it erases its flash.
inline constexpr std::uint32_t kEraseNoticeWait = 1u << 7;
// A speakerphone that has no UUID reply: after its restart it is recognised by its MAC address.
inline constexpr std::uint32_t kNamedByMac = 1u << 8;
// A webcam of the vendor camera protocol that answers its flip queries in the data byte (byte 7),
// where the other models answer in the byte after it.
inline constexpr std::uint32_t kFlipsInDataByte = 1u << 9;
} // namespace ProductFlag

struct ProductRow {
    std::uint64_t type = kNoDeviceType;
    // The four model tables: short model name, full product name, strip picture, page picture
    // (nullptr: no picture).
    const char* shortName = nullptr;
    const char* detailName = nullptr;
    const char* previewImage = nullptr;
    const char* bigImage = nullptr;
    // The record class the factory creates ("VXSPKDevice"); nullptr: none (type 0).
    const char* recordClass = nullptr;
    // Bytes of the HID record's input buffer.
    int receiveLength = 32;
    // HID interfaces of the maker's vendor id typed as this type.
    ProductIdList hid{};
    // USB devices of the camera vendors (VXDeviceTypes.h, kUsbTableVendorIds) typed as this type.
    ProductIdList usb{};
    // Boot-mode cameras whose customer memory names one of these products are this type.
    ProductIdList boot{};
    ArrivalVersion arrivalVersion = ArrivalVersion::FromCommandSet;
    // The page class the page host builds, and how.
    const char* page = "VXDeviceDetailView";
    PageCreation pageCreation = PageCreation::Plain;
    // The firmware route: the upgrade view class, whether it is told to fix failed upgrades, and
    // whether its download starts on the calling (main) thread instead of a background queue.
    const char* upgradeView = "VXUpgradeView";
    bool fixErrorUpgrade = false;
    bool upgradeStartsOnMainThread = false;
    FilterPresets filterPresets = FilterPresets::Default;
    std::uint32_t flags = 0;
    // A HID arrival of this type whose serial number starts with "UNVX" or "VX" is this type.
    std::uint64_t promotedBySerialTo = kNoDeviceType;
    // The kinds of `recordClass`, `page` and `upgradeView`: filled by the table from those texts,
    // never written in a row.
    RecordKind recordKind{};
    PageKind pageKind{};
    UpgradeViewKind upgradeViewKind{};

    constexpr bool has(std::uint32_t flag) const { return (flags & flag) != 0; }
};

// Every row, by type: row i is type i.
std::span<const ProductRow> productTable();
// The row of `type`; the row of type 0 for any value outside 1 to 99.
const ProductRow& productRow(std::uint64_t type);
// True when `type` names a product (1 to 99).
bool isProductType(std::uint64_t type);

} // namespace devices
