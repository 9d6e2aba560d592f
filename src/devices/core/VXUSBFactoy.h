#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Creates the record of a device type: an object of the class the type table names, with
// `deviceType` set. Opening it is the device manager's job.
//
// The family classes the application is built with are listed in VXRecordClasses.cpp (one line
// per family, an explicit list, no static-constructor magic). registerRecordClass() adds or
// overrides a class at run time (a harness, a test):
//   VXUSBFactoy::registerRecordClass("VXSPKDevice", [] { return std::make_shared<VXSPKDevice>(); });
// A class found in neither place is stood in for by its base: a VXHIDDevice for the HID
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
