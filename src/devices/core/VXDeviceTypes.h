#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// The device-type tables: which product a connected device is, decided once at arrival from its
// vendor and product id, and everything that follows from the type (record class, input buffer
// length, names and pictures).
//
// Type 0 means "not supported": no record is ever created for it. Types 1 to 99 are products;
// type 27 exists in every table although no product id maps to it.
//
// Threads: every function is pure (the USB table's two exceptions ask the services they are
// given) and may be called from any thread.

inline constexpr std::size_t kDeviceTypeCount = 100;
// The maker's vendor id.
inline constexpr std::uint32_t kVoctaVendorId = 0x328F;
// Vendor ids under which the USB type table recognises the maker's cameras (chip makers' ids
// that some camera firmwares present, and the maker's own).
inline constexpr std::array<std::uint32_t, 6> kUsbTableVendorIds = {0x0C45, 0x1234, 0x1BCF, 0x1C45, 0x1D6B, 0x328F};

// Product ids of the maker's vendor id that belong to products served by the maker's other
// desktop application, in their stored order.
inline constexpr std::array<std::uint16_t, 13> PALETTO_PIDS = {0x00C8, 0x00C7, 0x00C0, 0x00E1, 0x00EF, 0x00F1, 0x00FD,
                                                               0x0101, 0x0111, 0x0105, 0x0118, 0x00FC, 0x0128};

// Product ids whose HID interfaces are matched although the HID type table does not type them:
// their devices are served through the USB table.
inline constexpr std::array<std::uint16_t, 5> kMatchedOnlyHidProductIds = {0x002C, 0x0044, 0x0049, 0x004E, 0x00EA};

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

// The serial-number promotion: type 69 with a serial number starting with "UNVX" or "VX" is 70.
std::uint64_t promoteBySerialNumber(std::uint64_t type, const QString& serialNumber);

// Bytes in a HID record's input buffer for the type.
int receiveLengthForType(std::uint64_t type);

// The record class the factory creates for the type ("VXSPKDevice"…); nullptr for 0 and above 99.
const char* recordClassForType(std::uint64_t type);

// The 85 matching maps handed to HID discovery: {"VendorID": 0x328F, "ProductID": p}.
QList<QVariantMap> hidMatchingList();

// Name and picture tables indexed by type. nullptr marks an absent entry.
inline constexpr std::array<const char*, kDeviceTypeCount> VXUSBDeviceName = {
    "unkonw",      // 0
    "Quasra",      // 1
    "Quasra",      // 2
    "Quasra",      // 3
    "Borealis",    // 4
    "W310",        // 5
    "W310",        // 6
    "W310",        // 7
    "W310",        // 8
    "W315",        // 9
    "W315",        // 10
    "W315",        // 11
    "W320",        // 12
    "W320 2K",     // 13
    "W320 2K",     // 14
    "W320 4K",     // 15
    "W320",        // 16
    "W320",        // 17
    "W320",        // 18
    "W325",        // 19
    "W325",        // 20
    "W330",        // 21
    "W330L",       // 22
    "W340 Pro",    // 23
    "W340 Pro",    // 24
    "W340Pro 4K",  // 25
    "W350",        // 26
    "W350 Pro",    // 27
    "Roomorb",     // 28
    "Roomorb Pro", // 29
    "Roomorb 4K",  // 30
    "Y410",        // 31
    "Y410",        // 32
    "Y480",        // 33
    "QLX",         // 34
    "W172 4K",     // 35
    "W172 4K",     // 36
    "W172 4K",     // 37
    "W172 4K",     // 38
    "W172 4K",     // 39
    "W172 AF",     // 40
    "W172 2K",     // 41
    "W320 2K",     // 42
    "W320 2K",     // 43
    "Quasra 4K",   // 44
    "Quasra",      // 45
    "Quasra",      // 46
    "Y410",        // 47
    "Y410",        // 48
    "Y410",        // 49
    "Y410",        // 50
    "Y430",        // 51
    "Y430",        // 52
    "W320 AF",     // 53
    "W320 AF",     // 54
    "W320 AF",     // 55
    "W310 4K",     // 56
    "W320 4K",     // 57
    "W110",        // 58
    "W110 2K",     // 59
    "W110 4K",     // 60
    "W110 4K",     // 61
    "Q10",         // 62
    "Q10 Plus",    // 63
    "Q10 Plus",    // 64
    "Q10 Plus",    // 65
    "Q14",         // 66
    "Q14 Max",     // 67
    "Q13",         // 68
    "Q13A",        // 69
    "Q13A",        // 70
    "Q17",         // 71
    "Q18",         // 72
    "Selka",       // 73
    "Selka",       // 74
    "Selka",       // 75
    "Selka Lite",  // 76
    "Selka Plus",  // 77
    "Selka Plus",  // 78
    "Selka Plus",  // 79
    "Q14",         // 80
    "Q14",         // 81
    "Q17",         // 82
    "Q17",         // 83
    "Q14 Max",     // 84
    "Q14 Max",     // 85
    "ES20",        // 86
    "ES25",        // 87
    "ES25",        // 88
    "ES18",        // 89
    "ES15",        // 90
    "X20",         // 91
    "X30",         // 92
    "X30",         // 93
    "X30",         // 94
    "X35",         // 95
    "X35",         // 96
    "X35",         // 97
    "Hushkey",     // 98
    "X30",         // 99
};

inline constexpr std::array<const char*, kDeviceTypeCount> VXUSBDeviceDetailName = {
    "unkonw",                    // 0
    "Vocta Quasra",              // 1
    "Vocta Quasra",              // 2
    "Vocta Quasra",              // 3
    "AI Webcam Borealis",        // 4
    "HD Webcam Vocta W310",      // 5
    "HD Webcam Vocta W310",      // 6
    "HD Webcam Vocta W310",      // 7
    "VOCTA Vizor W310",          // 8
    "VOCTA Vizor W315",          // 9
    "VOCTA VizorW315",           // 10
    "VOCTA VizorW315",           // 11
    "HD Webcam Vocta W320",      // 12
    "VOCTA Vizor W320 2K",       // 13
    "VOCTA Vizor W320 2K",       // 14
    "VOCTA Vizor W320 4K",       // 15
    "HD Webcam Vocta W320",      // 16
    "HD Webcam Vocta W320",      // 17
    "HD Webcam Vocta W320",      // 18
    "VOCTA Vizor W325",          // 19
    "VOCTA Vizor W325",          // 20
    "HD Webcam Vocta W330",      // 21
    "HD Webcam Vocta W330L",     // 22
    "HD Webcam Vocta W340 Pro",  // 23
    "HD Webcam Vocta W340 Pro",  // 24
    "VOCTA Vizor W340Pro 4K",    // 25
    "VOCTA Vizor W350",          // 26
    "VOCTA Vizor W350 Pro",      // 27
    "VOCTA Roomorb",             // 28
    "VOCTA Roomorb Pro",         // 29
    "VOCTA Roomorb 4K",          // 30
    "VOCTA Vizor Y410",          // 31
    "VOCTA Vizor Y410",          // 32
    "VOCTA Vizor Y480",          // 33
    "VOCTA Tidecast-Uno",        // 34
    "VOCTA Vizor W172 4K",       // 35
    "VOCTA Vizor W172 4K",       // 36
    "VOCTA Vizor W172 4K",       // 37
    "VOCTA Vizor W172 4K",       // 38
    "VOCTA Vizor W172 4K",       // 39
    "VOCTA Vizor W172 AF",       // 40
    "VOCTA Vizor W172 2K",       // 41
    "VOCTA Vizor W320 2K",       // 42
    "VOCTA Vizor W320 2K",       // 43
    "VOCTA Vizor Quasra 4K",     // 44
    "VOCTA Vizor Quasra",        // 45
    "VOCTA Vizor Quasra",        // 46
    "VOCTA Vizor Y410",          // 47
    "VOCTA Vizor Y410",          // 48
    "VOCTA Vizor Y410",          // 49
    "VOCTA Vizor Y410",          // 50
    "VOCTA Vizor Y430",          // 51
    "VOCTA Vizor Y430",          // 52
    "VOCTA Vizor W320 AF",       // 53
    "VOCTA Vizor W320 AF",       // 54
    "VOCTA Vizor W320 AF",       // 55
    "VOCTA Vizor W310 4K",       // 56
    "VOCTA Vizor W320 4K",       // 57
    "VOCTA Vizor W110",          // 58
    "VOCTA Vizor W110 2K",       // 59
    "VOCTA Vizor W110 4K",       // 60
    "VOCTA Vizor W110 4K",       // 61
    "Talkdeck Q10",              // 62
    "VOCTA Talkdeck Q10 Plus",   // 63
    "VOCTA Talkdeck Q10 Plus",   // 64
    "VOCTA Talkdeck Q10 Plus",   // 65
    "VOCTA Talkdeck Q14",        // 66
    "Talkdeck Q14 Max",          // 67
    "VOCTA Talkdeck Q13",        // 68
    "VOCTA Talkdeck Q13A",       // 69
    "VOCTA Talkdeck Q13A",       // 70
    "VOCTA Talkdeck Q17",        // 71
    "Talkdeck Q18",              // 72
    "Vocta Selka",               // 73
    "Vocta Selka",               // 74
    "Vocta Selka",               // 75
    "Vocta Selka Lite",          // 76
    "VOCTA Talkdeck Selka Plus", // 77
    "VOCTA Talkdeck Selka Plus", // 78
    "VOCTA Talkdeck Selka Plus", // 79
    "VOCTA Talkdeck Q14",        // 80
    "VOCTA Talkdeck Q14",        // 81
    "VOCTA Talkdeck Q17",        // 82
    "VOCTA Talkdeck Q17",        // 83
    "Talkdeck Q14 Max",          // 84
    "Talkdeck Q14 Max",          // 85
    "Vocta ES20",                // 86
    "VOCTA Earline ES25",        // 87
    "VOCTA Earline ES25",        // 88
    "VOCTA Earline ES18",        // 89
    "VOCTA Earline ES15",        // 90
    "Vocta Audio Adapter X20",   // 91
    "VOCTA Adapter X30",         // 92
    "VOCTA Adapter X30",         // 93
    "VOCTA Adapter X30",         // 94
    "VOCTA Adapter X35",         // 95
    "VOCTA Adapter X35",         // 96
    "VOCTA Adapter X35",         // 97
    "Hushkey HK1",               // 98
    "VOCTA Adapter X30",         // 99
};

inline constexpr std::array<const char*, kDeviceTypeCount> VXUSBDevicePreviewImage = {
    "",                    // 0
    "preview_Quasra",      // 1
    "preview_Quasra",      // 2
    "preview_Quasra",      // 3
    "preview_Borealis",    // 4
    "preview_W310",        // 5
    "preview_W310",        // 6
    "preview_W310",        // 7
    "preview_W310",        // 8
    "preview_W310",        // 9
    "preview_W315",        // 10
    "preview_W315",        // 11
    "preview_W320",        // 12
    "preview_W3202K",      // 13
    "preview_W3202K",      // 14
    "preview_W3204K",      // 15
    "preview_W320",        // 16
    "preview_W320",        // 17
    "preview_W320",        // 18
    "preview_W325",        // 19
    "preview_W325",        // 20
    "preview_W330",        // 21
    "preview_W330LED",     // 22
    "preview_W340Pro",     // 23
    "preview_W340Pro",     // 24
    "preview_W340Pro_4K",  // 25
    "preview_W350",        // 26
    "preview_W350Pro",     // 27
    "preview_KJ1",         // 28
    "preview_KJ1Pro",      // 29
    "preview_KJ3",         // 30
    "preview_y410",        // 31
    "preview_y410TOF",     // 32
    "preview_y410TOF",     // 33
    "preview_QLX",         // 34
    "preview_W172",        // 35
    "preview_W172",        // 36
    "preview_W172",        // 37
    "preview_W172",        // 38
    "preview_W172",        // 39
    "preview_W172",        // 40
    "preview_W172",        // 41
    "preview_W3202K",      // 42
    "preview_W3202K",      // 43
    "preview_Quasra_4K",   // 44
    "preview_Quasra_4K",   // 45
    "preview_Quasra_4K",   // 46
    "preview_y410TOF",     // 47
    "preview_y410TOF",     // 48
    "preview_y410TOF",     // 49
    "preview_y410TOF",     // 50
    "preview_y430",        // 51
    "preview_y430",        // 52
    "preview_W320_AF",     // 53
    "preview_W320_AF",     // 54
    "preview_W320_AF",     // 55
    "preview_W310_4K",     // 56
    "preview_W3204K",      // 57
    "preview_W110",        // 58
    "preview_W110_2K",     // 59
    "preview_W110_4K",     // 60
    "preview_W110_4K",     // 61
    "preview_q10",         // 62
    "preview_Q10Plus",     // 63
    "preview_Q10Plus",     // 64
    "preview_Q10Plus",     // 65
    "preview_Q14",         // 66
    "preview_Q14MAX",      // 67
    "preview_Q13",         // 68
    "preview_q15",         // 69
    "preview_q15",         // 70
    "preview_Q17",         // 71
    "preview_Q18",         // 72
    "preview_Selka",       // 73
    "preview_Selka",       // 74
    "preview_Selka",       // 75
    "preview_Selka_Lite",  // 76
    "preview_SelkaPlus",   // 77
    "preview_SelkaPlus",   // 78
    "preview_SelkaPlus",   // 79
    "preview_Q14_TNP",     // 80
    "preview_Q14_TNP",     // 81
    "preview_Q17_TNP",     // 82
    "preview_Q17_TNP",     // 83
    "preview_Q14_Max_TNP", // 84
    "preview_Q14_Max_TNP", // 85
    "preview_ES20",        // 86
    "preview_ES25",        // 87
    "preview_ES25V2",      // 88
    "preview_ES18",        // 89
    "preview_ES15",        // 90
    "preview_dongle",      // 91
    "preview_X30",         // 92
    "preview_X30",         // 93
    "preview_X30",         // 94
    "preview_X30",         // 95
    "preview_X30",         // 96
    "preview_X30",         // 97
    "preview_USBControl",  // 98
    "preview_X30",         // 99
};

inline constexpr std::array<const char*, kDeviceTypeCount> VXUSBDeviceBigImage = {
    "",                // 0
    "big_Quasra",      // 1
    "big_Quasra",      // 2
    "big_Quasra",      // 3
    "big_Borealis",    // 4
    "big_W310",        // 5
    "big_W310",        // 6
    "big_W310",        // 7
    "big_W310",        // 8
    "big_W310",        // 9
    "big_W310",        // 10
    "big_W310",        // 11
    "big_W320",        // 12
    "big_W320",        // 13
    "big_W320",        // 14
    nullptr,           // 15
    "big_W320",        // 16
    "big_W320",        // 17
    "big_W320",        // 18
    "big_W325",        // 19
    "big_W325",        // 20
    "big_W330",        // 21
    "big_W330",        // 22
    "big_W340Pro",     // 23
    "big_W340Pro",     // 24
    "big_KJ1Pro",      // 25
    "big_W350",        // 26
    "big_W350Pro",     // 27
    "big_KJ1",         // 28
    "big_KJ1Pro",      // 29
    "big_KJ3",         // 30
    "big_y410",        // 31
    "big_y410",        // 32
    nullptr,           // 33
    "big_QLX",         // 34
    "big_KJ1Pro",      // 35
    nullptr,           // 36
    nullptr,           // 37
    nullptr,           // 38
    nullptr,           // 39
    "big_KJ1Pro",      // 40
    nullptr,           // 41
    nullptr,           // 42
    nullptr,           // 43
    nullptr,           // 44
    nullptr,           // 45
    nullptr,           // 46
    nullptr,           // 47
    nullptr,           // 48
    nullptr,           // 49
    nullptr,           // 50
    "big_y410",        // 51
    nullptr,           // 52
    nullptr,           // 53
    nullptr,           // 54
    nullptr,           // 55
    "big_KJ1Pro",      // 56
    "big_KJ1Pro",      // 57
    nullptr,           // 58
    nullptr,           // 59
    nullptr,           // 60
    nullptr,           // 61
    "big_Q10",         // 62
    "big_Q10Plus",     // 63
    "big_Q10Plus",     // 64
    "big_Q10Plus",     // 65
    "big_Q14",         // 66
    "big_Q14Max",      // 67
    "big_Q13",         // 68
    "big_Q15",         // 69
    "big_Q15",         // 70
    "big_Q17",         // 71
    "big_Q18",         // 72
    "big_Selka",       // 73
    "big_Selka",       // 74
    "big_Selka",       // 75
    "big_Selka_Lite",  // 76
    "big_SelkaPlus",   // 77
    "big_SelkaPlus",   // 78
    "big_SelkaPlus",   // 79
    "big_Q14_TNP",     // 80
    "big_Q14_TNP",     // 81
    "big_Q17_TNP",     // 82
    "big_Q17_TNP",     // 83
    "big_Q14_Max_TNP", // 84
    "big_Q14_Max_TNP", // 85
    "big_ES20",        // 86
    "big_ES25",        // 87
    "big_ES25V2",      // 88
    "big_ES18",        // 89
    "big_ES15",        // 90
    "big_Dongle",      // 91
    "big_X30",         // 92
    "big_X30",         // 93
    "big_X30",         // 94
    "big_X30",         // 95
    "big_X30",         // 96
    "big_X30",         // 97
    "big_USBControl",  // 98
    "big_X30",         // 99
};

// Looks a type up in one of the tables above; a null QString for absent entries and types > 99.
QString deviceTableText(const std::array<const char*, kDeviceTypeCount>& table, std::uint64_t type);
