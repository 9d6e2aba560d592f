/*
 * Builds the record of a hidraw node by walking up the sysfs tree from it: the HID device folder
 * gives bus, ids and report descriptor, the USB device above it gives release, strings and
 * location, and the folder between them the interface number. The order of the steps matters. The
 * bus parsed from HID_ID decides whether USB facts are read at all, and HID_UNIQ and HID_NAME are
 * consulted only for strings still null after the USB step. A source that is missing does not stop
 * the later steps.
 */
#include "platform/hid/HidrawProperties.h"

#include "platform/core/PlatformLog.h"
#include "platform/sysfs/ReportDescriptor.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

// The kernel's numbers for the buses of HID_ID (include/uapi/linux/input.h).
constexpr uint kBusUsb = 0x03;
constexpr uint kBusBluetooth = 0x05;

// "0003:0000328F:00002015": bus, vendor, product.
bool parseHidId(const QString& text, HidDeviceInfo& info)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3) {
        return false;
    }
    bool busOk = false;
    bool vendorOk = false;
    bool productOk = false;
    const uint bus = parts[0].toUInt(&busOk, 16);
    const uint vendor = parts[1].toUInt(&vendorOk, 16);
    const uint product = parts[2].toUInt(&productOk, 16);
    // Everything is checked before `info` is written, so a rejected text leaves it untouched. A
    // vendor of 00012345 is refused here; the cast below would otherwise cut it to 0x2345.
    if (!busOk || !vendorOk || !productOk || vendor > 0xFFFF || product > 0xFFFF) {
        return false;
    }
    info.bus = bus == kBusUsb ? HidBus::Usb : bus == kBusBluetooth ? HidBus::Bluetooth : HidBus::Other;
    info.vendorId = static_cast<std::uint16_t>(vendor);
    info.productId = static_cast<std::uint16_t>(product);
    return true;
}

QString parentFolder(const QString& path)
{
    // Works on the text alone: "/a/b" becomes "/a/b/.." and then "/a". Symlinks must be resolved
    // beforehand, or the result is the parent of the link and not of its target.
    return QDir::cleanPath(path + QStringLiteral("/.."));
}

} // namespace

HidDeviceInfo readHidrawProperties(const QString& hidrawSysPath, const QString& devnode)
{
    HidDeviceInfo info;
    info.path = devnode;

    // Resolved first because the parents are taken from the text of the path. The canonical path
    // is empty when the node no longer exists; the cleaned input then serves instead.
    QString nodeFolder = QFileInfo(hidrawSysPath).canonicalFilePath();
    if (nodeFolder.isEmpty()) {
        nodeFolder = QDir::cleanPath(hidrawSysPath);
    }
    // …/<hid device>/hidraw/hidrawN
    const QString hidFolder = parentFolder(parentFolder(nodeFolder));

    if (const auto hidId = sysfs::readUeventValue(hidFolder, QStringLiteral("HID_ID"))) {
        parseHidId(*hidId, info);
    }

    // Only a device on the USB bus takes its facts from the USB device above it. A Bluetooth HID device may sit
    // below a USB Bluetooth adapter: that adapter's location, serial and release are not the device's.
    const QString usbFolder =
        info.bus == HidBus::Usb || info.bus == HidBus::Unknown ? sysfs::usbDeviceFolderFor(hidFolder) : QString();
    if (!usbFolder.isEmpty()) {
        // The ids of HID_ID win; the USB device's are used only when both are still zero.
        if (info.vendorId == 0 && info.productId == 0) {
            info.vendorId =
                static_cast<std::uint16_t>(sysfs::readHex(usbFolder, QStringLiteral("idVendor")).value_or(0));
            info.productId =
                static_cast<std::uint16_t>(sysfs::readHex(usbFolder, QStringLiteral("idProduct")).value_or(0));
        }
        info.releaseNumber =
            static_cast<std::uint16_t>(sysfs::readHex(usbFolder, QStringLiteral("bcdDevice")).value_or(0));
        if (const auto serial = sysfs::readText(usbFolder, QStringLiteral("serial"))) {
            info.serialNumber = *serial;
        }
        if (const auto product = sysfs::readText(usbFolder, QStringLiteral("product"))) {
            info.productName = *product;
        }
        info.locationId = sysfs::locationIdFromUsbName(QFileInfo(usbFolder).fileName()).value_or(0);
        info.usbDeviceNumber = sysfs::usbDeviceNumber(usbFolder);
    }

    // The interface folder sits between the USB device and the HID device.
    const QString interfaceFolder = parentFolder(hidFolder);
    // The value is hexadecimal: "0a" gives 10. Without a USB folder the number is ignored, since
    // for a Bluetooth device it could belong to the adapter.
    if (const auto number = sysfs::readHex(interfaceFolder, QStringLiteral("bInterfaceNumber"));
        number && !usbFolder.isEmpty()) {
        info.interfaceNumber = static_cast<int>(*number);
    }

    // Tests for null, not empty: a serial that is empty but not null keeps the fallback out.
    if (info.serialNumber.isNull()) {
        const auto unique = sysfs::readUeventValue(hidFolder, QStringLiteral("HID_UNIQ"));
        if (unique && !unique->isEmpty()) {
            info.serialNumber = *unique;
        }
    }
    if (info.productName.isNull()) {
        if (const auto name = sysfs::readUeventValue(hidFolder, QStringLiteral("HID_NAME"))) {
            info.productName = *name;
        }
    }

    const auto descriptor = sysfs::readBinary(hidFolder, QStringLiteral("report_descriptor"));
    if (!descriptor) {
        PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("No report descriptor for %1").arg(devnode));
    } else if (const auto size = sysfs::maxInputReportSize(*descriptor)) {
        info.maxInputReportSize = *size;
    } else {
        PLATFORM_LOG(
            PlatformLogLevel::Error,
            QStringLiteral("Malformed report descriptor (%1 bytes) for %2").arg(descriptor->size()).arg(devnode));
    }
    return info;
}

} // namespace platform
