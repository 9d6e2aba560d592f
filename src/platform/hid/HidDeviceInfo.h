#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// The bus a HID device is on, as the kernel's HID_ID names it.
enum class HidBus { Unknown, Usb, Bluetooth, Other };

// What the platform knows of one HID interface, read once when it appears.
struct HidDeviceInfo {
    QString path; // the node hidapi opens ("/dev/hidraw3"); a unique name for simulated ones
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t releaseNumber = 0; // bcdDevice of the USB device
    QString serialNumber;            // null when the device has none
    QString productName;             // null when unknown
    int interfaceNumber = -1;        // -1 when not a USB interface
    int maxInputReportSize = 0;      // from the report descriptor; 0 when unknown or malformed
    std::uint32_t locationId = 0;    // USB location id of the device; 0 when not on USB
    int reportInterval = 0;          // polling interval in microseconds; 0 when unknown
    // Usage page and usage of the interface's top-level collection, which tell a device's interfaces apart (a
    // boot loader's vendor page from its consumer controls). Filled by the raw HID access (RawHidAccess) and the
    // simulated devices; 0 when unknown (the HID manager's discovery does not read them).
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    // The USB device's number on its bus (sysfs "devnum"). The bus gives a device a new one each time it
    // enumerates, so it tells the interface of a device that restarted from the one that left at the same
    // location; 0 when unknown.
    std::uint32_t usbDeviceNumber = 0;
    // A maker's device may also be paired over Bluetooth HID: that interface has no USB device (no location, no
    // USB serial or release) and is no USB record of the application. Unknown for simulated devices, which are
    // USB ones.
    HidBus bus = HidBus::Unknown;
};

} // namespace platform
