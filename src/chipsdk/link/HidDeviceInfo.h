#pragma once

#include <cstdint>
#include <string>

struct hid_device_info;

namespace chipsdk {

// One HID interface present on the system, as enumeration reports it.
struct HidDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    std::wstring serialNumber; // empty when the device reports none
    std::string path;          // the platform path of the interface (a hidraw node here)

    HidDeviceInfo() = default;
    explicit HidDeviceInfo(const hid_device_info* info);

    // Vendor-defined usage pages (0xFF00 to 0xFFFF) carry the chip's command reports; the other interfaces of
    // the same device (consumer control, telephony) must not be opened for them.
    bool isVendorPage() const { return usagePage >= 0xFF00; }
};

} // namespace chipsdk
