#pragma once

#include "platform/hid/HidDeviceInfo.h"

#include <QString>

namespace platform {

// Reads what the application needs to know of a hidraw node from sysfs: ids, release number,
// serial number, product name and interface number from the USB device and interface above it,
// the maximum input-report size from the HID device's report descriptor, and the location id
// from the USB device's port path.
//
// `hidrawSysPath` is the node's sysfs folder (…/0003:328F:2015.0001/hidraw/hidraw0, symlinks
// allowed); `devnode` is what hidapi opens. Missing attributes leave their field at its empty
// value; a malformed descriptor gives a maximum input-report size of 0 and a log line.
HidDeviceInfo readHidrawProperties(const QString& hidrawSysPath, const QString& devnode);

} // namespace platform
