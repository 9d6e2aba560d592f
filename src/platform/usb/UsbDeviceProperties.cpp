/*
 * Fills a UsbDeviceInfo from the attribute files of one sysfs folder, with a default for whatever
 * cannot be read.
 */
#include "platform/usb/UsbDeviceProperties.h"

#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

UsbDeviceInfo readUsbDeviceProperties(const QString& usbDeviceSysPath)
{
    UsbDeviceInfo info;
    // Links are resolved first because the location id comes from the folder's own name. The
    // canonical path is empty when the folder no longer exists; the cleaned input path then stands
    // in.
    QString folder = QFileInfo(usbDeviceSysPath).canonicalFilePath();
    if (folder.isEmpty()) {
        folder = QDir::cleanPath(usbDeviceSysPath);
    }
    info.sysPath = folder;
    info.vendorId = static_cast<std::uint16_t>(sysfs::readHex(folder, QStringLiteral("idVendor")).value_or(0));
    info.productId = static_cast<std::uint16_t>(sysfs::readHex(folder, QStringLiteral("idProduct")).value_or(0));
    info.bcdDevice = static_cast<std::uint16_t>(sysfs::readHex(folder, QStringLiteral("bcdDevice")).value_or(0));
    if (const auto serial = sysfs::readText(folder, QStringLiteral("serial"))) {
        info.serialNumber = *serial;
    }
    if (const auto speed = sysfs::readText(folder, QStringLiteral("speed"))) {
        // Trimmed because runsAtOtherThanHighSpeed() compares with exactly "480"; a trailing line
        // break would make a high-speed device look like another speed.
        info.speed = speed->trimmed();
    }
    info.deviceName = sysfs::readText(folder, QStringLiteral("product")).value_or(QString());
    info.locationId = sysfs::locationIdFromUsbName(QFileInfo(folder).fileName());
    info.usbDeviceNumber = sysfs::usbDeviceNumber(folder);
    return info;
}

} // namespace platform
