#include "platform/serial/TtyDevices.h"

#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"

#include <QDir>
#include <QFileInfo>

namespace platform::serial {

bool isDeviceTty(const QString& ttySysPath)
{
    return !ttySysPath.isEmpty() && QFileInfo::exists(ttySysPath + QStringLiteral("/device"));
}

std::vector<UdevDevice> deviceTtys(const QString& sysfsRoot)
{
    std::vector<UdevDevice> found;
    const QDir ttys(sysfsRoot + QStringLiteral("/class/tty"));
    const QStringList names = ttys.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString folder = ttys.filePath(name);
        if (!isDeviceTty(folder)) {
            continue;
        }
        const QString real = QFileInfo(folder).canonicalFilePath();
        found.push_back(
            {.sysPath = real.isEmpty() ? folder : real, .sysName = name, .devNode = QStringLiteral("/dev/") + name});
    }
    return found;
}

std::optional<SerialPortUsbDevice> usbDeviceForTty(const QString& ttySysPath)
{
    const QString usbFolder = sysfs::usbDeviceFolderFor(ttySysPath);
    if (usbFolder.isEmpty()) {
        return std::nullopt;
    }
    SerialPortUsbDevice device;
    device.locationId = sysfs::locationIdForSysfsPath(usbFolder);
    QString folder = QFileInfo(ttySysPath).canonicalFilePath();
    if (folder.isEmpty()) {
        folder = QDir::cleanPath(ttySysPath);
    }
    // From the tty up to its USB device: the interface in between has none of these, the device
    // has them all unless it offers no serial number.
    for (;;) {
        if (!device.serialNumber) {
            device.serialNumber = sysfs::readText(folder, QStringLiteral("serial"));
        }
        if (!device.vendorId) {
            device.vendorId = sysfs::readHex(folder, QStringLiteral("idVendor"));
        }
        if (!device.productId) {
            device.productId = sysfs::readHex(folder, QStringLiteral("idProduct"));
        }
        if (folder == usbFolder) {
            break;
        }
        const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            break;
        }
        folder.truncate(slash);
    }
    return device;
}

} // namespace platform::serial
