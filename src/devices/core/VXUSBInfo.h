#pragma once

#include <QString>

#include <cstdint>
#include <memory>

// One USB device present on the system, as the USB watcher reports it to the device manager.
struct VXUSBInfo {
    std::int64_t vendorID = 0;
    std::int64_t productID = 0;
    std::int64_t bcdDevice = 0; // release number, binary-coded decimal as the device reports it
    QString serialNumber;       // null when the device has none
    std::uint32_t locationID = 0;
    QString deviceName;          // empty when unknown
    bool USB_3_0_State = false;  // true when the device runs at any speed other than high speed
    std::uint64_t arrivalId = 0; // which appearance of the device this is (platform bookkeeping)
    // The device's number on its bus, new at each enumeration: the HID interfaces of this appearance carry
    // the same (HidDeviceInfo::usbDeviceNumber); 0 when unknown.
    std::uint32_t usbDeviceNumber = 0;
};

using VXUSBInfoPtr = std::shared_ptr<VXUSBInfo>;
