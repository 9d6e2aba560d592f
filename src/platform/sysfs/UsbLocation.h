#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform::sysfs {

// The USB location id that every module of the application uses to tell which physical device
// an interface, a video node or a serial port belongs to: the bus number in the top byte, then
// one nibble per hub port of the port path, most significant first, remaining nibbles zero.
// Bus 1, ports 2.3 gives 0x01230000.
//
// `usbDeviceName` is the kernel's name of a USB device ("1-2.3"); an interface name
// ("1-2.3:1.0") is reduced to its device. Root hubs ("usb1") have no port path and give
// nullopt, as does anything that is not a well-formed name, a bus above 255, a port of 0 or
// above 15 (a nibble cannot hold it), or a path deeper than six hubs.
std::optional<std::uint32_t> locationIdFromUsbName(const QString& usbDeviceName);

// The kernel's name of the USB device at `locationId` ("1-2.3"), the reverse of
// locationIdFromUsbName(); empty for a location id without a bus or a port.
QString usbNameFromLocationId(std::uint32_t locationId);

// Walks from a sysfs device folder (a USB device, interface, hidraw node, video node…) up to
// the USB device it belongs to and returns that device's location id; nullopt when the folder
// is not below a USB device.
std::optional<std::uint32_t> locationIdForSysfsPath(const QString& sysfsPath);

// The folder of the USB device (not interface) that `sysfsPath` is or lies below; empty when
// none. A USB device folder is recognised by its name (bus-port path) and an idVendor file.
QString usbDeviceFolderFor(const QString& sysfsPath);

// The number the bus gave the USB device in `usbDeviceFolder` when it enumerated it ("devnum"); 0 when it
// cannot be read or is none a bus gives (1 to kLargestUsbDeviceNumber).
std::uint32_t usbDeviceNumber(const QString& usbDeviceFolder);
inline constexpr std::uint32_t kLargestUsbDeviceNumber = 127;

// True for kernel names of USB root hubs ("usb1", "usb2"…), which the application never lists.
bool isRootHubName(const QString& usbDeviceName);

} // namespace platform::sysfs
