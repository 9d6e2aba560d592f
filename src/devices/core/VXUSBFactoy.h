#pragma once

#include "devices/core/VXUSBDevice.h"

#include <cstdint>
#include <memory>

// Creates the record of a device type: an object of the class its product row names, with the row
// (and so `deviceType`) set on it, so that nobody after discovery looks the type up again. Opening
// it is the device manager's job.
//
// The classes come from the device families of the current application context
// (devices::DeviceFamilies, filled by devices::registerFamilies at start-up), chosen by the row's
// record kind. A class no family
// added is stood in for by its base: a VXHIDDevice for the HID families, a VXUSBDevice for
// "VXUSBDevice" and "VXHHWDevice". The record's recordClassName() always names the class of the
// table.
//
// Threads: any thread.
class VXUSBFactoy {
public:
    // nullptr for type 0 and every type above 99. The record's deviceTypeName() is its type's short
    // model name.
    static std::shared_ptr<VXUSBDevice> createDevice(std::uint64_t type);
};
