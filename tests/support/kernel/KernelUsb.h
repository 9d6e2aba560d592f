#pragma once

#include "support/kernel/KernelTestBed.h"

#include <QByteArray>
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

// The USB descriptors sysfs keeps in a device's "descriptors" file: the device descriptor (USB 2.0, the facts' ids,
// strings 1-3 for maker, product and serial) and one configuration made of `interfaces` interfaces with `body` (their
// descriptors and what belongs to them).
QByteArray usbDescriptors(const KernelUsbDeviceFacts& facts, std::uint8_t deviceClass, std::uint8_t subclass,
                          std::uint8_t protocol, std::uint8_t interfaces, const QByteArray& body);
// Adds `interfaces` interfaces with `body` (their descriptors and what belongs to them) to the descriptors file of a
// USB device's spec: the first function of a device makes the file (a composite device, class 0xEF), the others
// extend its one configuration.
void addInterfaceDescriptors(KernelDeviceSpec& usbDevice, const KernelUsbDeviceFacts& facts, std::uint8_t interfaces,
                             const QByteArray& body);
// One interface descriptor (alternate setting 0, no string).
QByteArray usbInterfaceDescriptor(std::uint8_t number, std::uint8_t endpoints, std::uint8_t interfaceClass,
                                  std::uint8_t subclass, std::uint8_t protocol);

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
    // Interface `number` of a USB device ("1-2:1.0"), of class `interfaceClass` (3: HID; 0x0E video with subclass
    // 1 control, 2 streaming; 2 communications with subclass 2 ACM and protocol 1 AT commands; 0x0A CDC data).
    KernelDeviceSpec interfaceSpec(const KernelDeviceRef& usbDevice, int number, int interfaceClass, int subclass = 0,
                                   int protocol = 0);

    // The facts of a USB device the bed shows, read back from its spec.
    static std::uint32_t deviceNumberOf(const KernelDeviceRef& usbDevice);

    KernelTestBed& bed() { return bed_; }

private:
    std::uint32_t freeDeviceNumber(std::uint32_t bus) const;

    KernelTestBed& bed_;
    std::vector<std::pair<std::uint32_t, KernelDeviceRef>> rootHubs_;
};

} // namespace kernel
