#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The classes the product table names, as kinds: what a product row's `recordClass`, `page` and
// `upgradeView` texts select, resolved once by the table itself (ProductTable.cpp fills each row's
// `recordKind`, `pageKind` and `upgradeViewKind` from its texts at compile time, and refuses a text
// that no kind has). Discovery, the families, the page host and the upgrade overlay choose by kind;
// the texts stay for the logs, the tests and the showcase's list.
//
// Each list below names every kind once, by the class it selects, so an enumerator and its text
// cannot drift apart:
//
//   pages.registerPage(devices::PageKind::VXQLXDetailView, ...);
//   if (record->product().pageKind == devices::PageKind::VXQLXDetailView) ...
//   devices::nameOf(devices::PageKind::VXQLXDetailView) == "VXQLXDetailView"
//
// Only the code that chooses by kind includes this header; ProductTable.h declares the three
// enumerations without their values, so the product table's many readers do not depend on it.
//
// Threads: constants; every function may be called from any thread.

// Record classes; "none" is the record of type 0, which has no class.
#define KESTROVA_RECORD_KINDS(KIND) \
    KIND(VXUSBDevice)               \
    KIND(VXHHWDevice)               \
    KIND(VXWSeriesDevice)           \
    KIND(VXKJ1Device)               \
    KIND(VXKJ3Device)               \
    KIND(VXSPKDevice)               \
    KIND(VXQSeriesDevice)           \
    KIND(VXESHeadsDevice)           \
    KIND(VXDongleDevice)            \
    KIND(VXNDongleDevice)           \
    KIND(VXTonewellDevice)          \
    KIND(VXUSBControllerDevice)

// Page classes; the base page comes first, as the kind of every row that names no page of its own.
#define KESTROVA_PAGE_KINDS(KIND) \
    KIND(VXDeviceDetailView)      \
    KIND(VXQuasraDetailView)      \
    KIND(VXBorealisDetailView)    \
    KIND(VXW310DetailView)        \
    KIND(VXW310UVCDetailView)     \
    KIND(VXW320UVCDetailView)     \
    KIND(VXW3202KDetailView)      \
    KIND(VXW350DetailView)        \
    KIND(VXY410TOFDetailView)     \
    KIND(VXKJ1DetailView)         \
    KIND(VXKJ1ProDetailView)      \
    KIND(VXQLXDetailView)         \
    KIND(VXKJ3DeviceView)         \
    KIND(VXQ10DetailView)         \
    KIND(VXQ10PlusDetailView)     \
    KIND(VXQ13DetailView)         \
    KIND(VXQ14DetailView)         \
    KIND(VXQ14MaxDetailView)      \
    KIND(VXQ15DetailView)         \
    KIND(VXQ17DetailView)         \
    KIND(VXES18DetailView)        \
    KIND(VXES25DetailView)        \
    KIND(VXTonewellDetailView)    \
    KIND(VXDongleDetailView)      \
    KIND(VXNDongleDetailView)     \
    KIND(VXDongleTonewellView)    \
    KIND(VXUSBControlDetailView)

// Upgrade windows; the base window comes first, as the kind of every row that names none of its
// own. The Pexon camera window is built and registered although no row selects it yet.
#define KESTROVA_UPGRADE_VIEW_KINDS(KIND) \
    KIND(VXUpgradeView)                   \
    KIND(VXCameraUpgradeView)             \
    KIND(VXBrimelCameraUpgradeView)       \
    KIND(Doz760oUsbUpgradeView)           \
    KIND(VXHHWUpgradeView)                \
    KIND(VXPexonCameraUpgradeView)        \
    KIND(VXKJ1UpgradeView)                \
    KIND(VXKJ1ProUpgradeView)             \
    KIND(VXQLXUpgradeView)                \
    KIND(VXKJ3UpgradeView)                \
    KIND(VXSpeakerUpgradeView)            \
    KIND(VXQ10UpgradeView)                \
    KIND(VXQ13aUpgradeView)               \
    KIND(VXES25UpgradeView)               \
    KIND(VXHeadSetsUpgradeView)           \
    KIND(VXTonewellUpgradeView)           \
    KIND(VXDongleUpgradeView)             \
    KIND(VXRAVUVOUpgradeView)             \
    KIND(VXDongleTonewellUpgradeView)     \
    KIND(VXbx1565Upgrade)                 \
    KIND(VXUSBControlUpgradeView)

namespace devices {

#define KESTROVA_KIND_ENUMERATOR(name) name,
#define KESTROVA_KIND_TEXT(name) #name,

enum class RecordKind : std::uint8_t { None, KESTROVA_RECORD_KINDS(KESTROVA_KIND_ENUMERATOR) };
enum class PageKind : std::uint8_t { KESTROVA_PAGE_KINDS(KESTROVA_KIND_ENUMERATOR) };
enum class UpgradeViewKind : std::uint8_t { KESTROVA_UPGRADE_VIEW_KINDS(KESTROVA_KIND_ENUMERATOR) };

namespace kinds {
// The texts of each enumeration, by value (RecordKind::None has the empty text).
inline constexpr std::string_view kRecordNames[] = {"", KESTROVA_RECORD_KINDS(KESTROVA_KIND_TEXT)};
inline constexpr std::string_view kPageNames[] = {KESTROVA_PAGE_KINDS(KESTROVA_KIND_TEXT)};
inline constexpr std::string_view kUpgradeViewNames[] = {KESTROVA_UPGRADE_VIEW_KINDS(KESTROVA_KIND_TEXT)};

template <typename Kind, std::size_t count>
constexpr std::optional<Kind> kindNamed(const std::string_view (&names)[count], std::string_view name)
{
    for (std::size_t index = 0; index < count; ++index) {
        if (!names[index].empty() && names[index] == name) {
            return static_cast<Kind>(index);
        }
    }
    return std::nullopt;
}
} // namespace kinds

#undef KESTROVA_KIND_TEXT
#undef KESTROVA_KIND_ENUMERATOR

// The class a kind selects, as the product table writes it ("VXSPKDevice"); empty for
// RecordKind::None.
constexpr std::string_view nameOf(RecordKind kind)
{
    return kinds::kRecordNames[static_cast<std::size_t>(kind)];
}
constexpr std::string_view nameOf(PageKind kind)
{
    return kinds::kPageNames[static_cast<std::size_t>(kind)];
}
constexpr std::string_view nameOf(UpgradeViewKind kind)
{
    return kinds::kUpgradeViewNames[static_cast<std::size_t>(kind)];
}

// The kind of a class name; nullopt for a name no kind has (and for the empty name).
constexpr std::optional<RecordKind> recordKindNamed(std::string_view name)
{
    return kinds::kindNamed<RecordKind>(kinds::kRecordNames, name);
}
constexpr std::optional<PageKind> pageKindNamed(std::string_view name)
{
    return kinds::kindNamed<PageKind>(kinds::kPageNames, name);
}
constexpr std::optional<UpgradeViewKind> upgradeViewKindNamed(std::string_view name)
{
    return kinds::kindNamed<UpgradeViewKind>(kinds::kUpgradeViewNames, name);
}

} // namespace devices
