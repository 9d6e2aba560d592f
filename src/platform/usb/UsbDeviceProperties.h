#pragma once

#include "platform/usb/UsbDeviceInfo.h"

#include <QString>

namespace platform {

// Reads a USB device's identity from its sysfs folder (…/usb1/1-2.3): idVendor, idProduct,
// bcdDevice, serial, speed, product and the location id of its port path. Missing attributes
// leave their field empty; the arrival id is left at 0 for the caller to fill.
UsbDeviceInfo readUsbDeviceProperties(const QString& usbDeviceSysPath);

} // namespace platform
