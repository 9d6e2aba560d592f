#pragma once

#include "devices/serial/VXSerialPortIdentity.h"
#include "platform/serial/SerialPort.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// Whether a USB serial number can tell a device apart: not empty, and neither "(null)" nor "null"
// in any case (what some firmwares report when they have none). A null QString is none.
bool VXHasUsableSerialNumber(const QString& serialNumber);

// Finds the one serial port that belongs to a USB device: a camera with a CDC serial interface
// shows up as a HID device (with its USB serial number and location id) and, separately, as one
// of the serial ports of the port list. The port's side comes from its USB device
// (platform::SerialPort::usbDevice(), read from sysfs).
//
// Threads: stateless; callable from any thread.
class VXSerialPortMatcher {
public:
    // The port's identity; none for a port without a USB device, and for one whose device offers
    // neither a location, a vendor nor a product id, nor a usable serial number. Vendor and product
    // ids are cut to their 16 bits.
    static std::optional<VXSerialPortIdentity> identityForSerialPort(const platform::SerialPortRef& port);

    // The one port of `availablePorts` that belongs to the USB device with `serialNumber` (null or
    // unusable: unknown) and `locationID` (0: unknown). The serial number decides whenever any port
    // carries it - location decides only when none does - and the answer is nullptr unless exactly
    // one port qualifies: two ports with the camera's serial number give none, even when one of
    // them is also at its location. Each port's identity is logged as it is looked at.
    static platform::SerialPortRef uniqueSerialPortWithSerialNumber(
        const QString& serialNumber, std::uint32_t locationID,
        const std::vector<platform::SerialPortRef>& availablePorts);
};
