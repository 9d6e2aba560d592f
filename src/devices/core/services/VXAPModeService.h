#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/core/VXUSBInfo.h"

#include <memory>

// What the device manager tells the access-point controller (the streaming-camera pages):
// a streaming camera (type 34) was opened, or a USB device left.
//
// The controller itself lives with the pages and installs itself in the application's context
// with setManager(); until then manager() gives a service that does nothing.
//
// Threads: both calls come on the main thread.
class VXAPModeService {
public:
    virtual ~VXAPModeService() = default;

    // `device` was just opened; the controller makes it its current streaming camera.
    virtual void updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>& device) = 0;
    // A USB device left; the controller forgets the streaming camera at that location.
    virtual void removeDeviceWithUSBInfo(const VXUSBInfoPtr& info) = 0;

    static std::shared_ptr<VXAPModeService> manager();
    static void setManager(std::shared_ptr<VXAPModeService> service);
};
