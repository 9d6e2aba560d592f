#pragma once

#include "support/kernel/KernelTestBed.h"

#include <QString>

#include <cstdint>

namespace kernel {

// What the kernel shows of one USB device (sysfs "usb"/"usb_device"), as it enumerated it.
struct KernelUsbDeviceFacts {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bcdDevice = 0x0100;
    QString serialNumber; // null: the device has none (no "serial" file)
    QString product;      // the product string; null: none
    QString manufacturer;
    QString speed = QStringLiteral("480");
    std::uint32_t locationId = 0x01100000; // bus in the top byte, then one nibble per port ("1-1")
    std::uint32_t deviceNumber = 0;        // "devnum": the number the bus gave it; 0: the bed picks one
};

// The USB side of the kernel test bed: host controllers and their root hubs, USB devices below them at the ports
// their location ids name, and their interfaces, with the sysfs attributes and uevent properties the kernel gives
// them (usb_device nodes with major 189, as /dev/bus/usb/BBB/DDD).
//
// Threads: as the bed.
class KernelUsb {
public:
    static constexpr std::uint32_t kUsbDeviceMajor = 189;

    explicit KernelUsb(KernelTestBed& bed) : bed_(bed) {}

    // The root hub of `bus` ("usb1" below its controller), made on first use. Root hubs are USB devices too, and
    // are listed as such.
    KernelDeviceRef rootHub(std::uint32_t bus);
    // A USB device at the port path of facts.locationId (below the hub the path names, which must exist).
    KernelDeviceSpec deviceSpec(const KernelUsbDeviceFacts& facts);
    KernelDeviceRef addDevice(const KernelUsbDeviceFacts& facts, KernelTestBed::Udev udev = KernelTestBed::Udev::SetUp);
    // Interface `number` of a USB device ("1-2:1.0"), of class `interfaceClass` (3: HID).
    KernelDeviceSpec interfaceSpec(const KernelDeviceRef& usbDevice, int number, int interfaceClass);

    // The facts of a USB device the bed shows, read back from its spec.
    static std::uint32_t deviceNumberOf(const KernelDeviceRef& usbDevice);

    KernelTestBed& bed() { return bed_; }

private:
    std::uint32_t freeDeviceNumber(std::uint32_t bus) const;

    KernelTestBed& bed_;
    std::vector<std::pair<std::uint32_t, KernelDeviceRef>> rootHubs_;
};

} // namespace kernel
