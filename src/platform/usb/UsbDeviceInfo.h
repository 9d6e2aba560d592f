#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

// What the platform knows of one USB device (not interface), read when it appears.
struct UsbDeviceInfo {
    // Unique per appearance: a removal names the appearance it ends, so a device seen again at
    // the same place is told apart from the one that left.
    std::uint64_t arrivalId = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bcdDevice = 0;             // release number, binary-coded decimal as the device says
    QString serialNumber;                    // null when the device has none
    std::optional<std::uint32_t> locationId; // absent when it cannot be worked out
    QString speed;                           // sysfs text in Mbit/s ("12", "480", "5000"); empty when unknown
    QString deviceName;                      // product text, empty when unknown
    QString sysPath;                         // sysfs folder; a unique name for simulated devices
    // The device's number on its bus ("devnum"), new at each enumeration: with the location it names this
    // appearance of the device, as its HID interfaces name it (HidDeviceInfo::usbDeviceNumber); 0 when unknown.
    std::uint32_t usbDeviceNumber = 0;

    // High speed is 480 Mbit/s; an unknown speed counts as high speed.
    bool runsAtOtherThanHighSpeed() const { return !speed.isEmpty() && speed != QLatin1String("480"); }
};

} // namespace platform
