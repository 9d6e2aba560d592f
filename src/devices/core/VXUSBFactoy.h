#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Creates the record of a device type: an object of the class the type table names, with
// `deviceType` set. Opening it is the device manager's job.
//
// Family command sets register their record classes once at start-up (an explicit registry,
// no static-constructor magic):
//   VXUSBFactoy::registerRecordClass("VXSPKDevice", [] { return std::make_shared<VXSPKDevice>(); });
// A class that has not been registered is stood in for by its base: a VXHIDDevice for the HID
// families, a VXUSBDevice for "VXUSBDevice" and "VXHHWDevice". The record's recordClassName()
// always names the class of the table.
//
// Threads: createDevice() from any thread; register classes before discovery starts.
class VXUSBFactoy {
public:
    using Creator = std::function<std::shared_ptr<VXUSBDevice>()>;

    // nullptr for type 0 and every type above 99.
    static std::shared_ptr<VXUSBDevice> createDevice(std::uint64_t type);

    static void registerRecordClass(const QString& className, Creator creator);
    static void unregisterRecordClass(const QString& className);
};
