/*
 * Converts between the kernel's USB device names and packed 32-bit location ids, and finds the
 * device a sysfs path belongs to. A path is first walked up to its nearest USB device folder,
 * whose name is then parsed into the id.
 */
#include "platform/sysfs/UsbLocation.h"

#include "platform/sysfs/SysfsAttributes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::sysfs {

namespace {

constexpr int kMaximumPortDepth = 6; // six nibbles below the bus byte

bool isUsbDeviceName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d+-\\d+(\\.\\d+)*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

std::uint32_t usbDeviceNumber(const QString& usbDeviceFolder)
{
    const std::int64_t number = readDecimal(usbDeviceFolder, QStringLiteral("devnum")).value_or(0);
    return number > 0 && number <= kLargestUsbDeviceNumber ? static_cast<std::uint32_t>(number) : 0;
}

bool isRootHubName(const QString& usbDeviceName)
{
    static const QRegularExpression pattern(QStringLiteral("^usb\\d+$"));
    return pattern.match(usbDeviceName).hasMatch();
}

std::optional<std::uint32_t> locationIdFromUsbName(const QString& usbDeviceName)
{
    QString name = usbDeviceName;
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        name.truncate(colon); // interface "1-2.3:1.0" belongs to device "1-2.3"
    }
    if (!isUsbDeviceName(name)) {
        return std::nullopt;
    }
    const int dash = name.indexOf(QLatin1Char('-'));
    bool ok = false;
    const uint bus = name.left(dash).toUInt(&ok);
    if (!ok || bus > 0xFF) {
        return std::nullopt;
    }
    const QStringList ports = name.mid(dash + 1).split(QLatin1Char('.'));
    // Six ports use the shifts 20, 16, 12, 8, 4 and 0; a seventh would make the shift negative.
    if (ports.size() > kMaximumPortDepth) {
        return std::nullopt;
    }
    std::uint32_t location = bus << 24;
    int shift = 20;
    for (const QString& portText : ports) {
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 0xF) {
            return std::nullopt;
        }
        // For "1-2.3" the bus gives 0x01000000, port 2 adds 0x00200000 and port 3 adds 0x00030000,
        // which makes 0x01230000.
        location |= port << shift;
        shift -= 4;
    }
    return location;
}

QString usbNameFromLocationId(std::uint32_t locationId)
{
    const std::uint32_t bus = locationId >> 24;
    QStringList ports;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const std::uint32_t port = (locationId >> shift) & 0xF;
        // Ports are numbered from 1, so the first zero nibble ends the path: 0x01230000 yields 2
        // and 3 and stops at shift 12.
        if (port == 0) {
            break;
        }
        ports << QString::number(port);
    }
    if (bus == 0 || ports.isEmpty()) {
        return {};
    }
    return QStringLiteral("%1-%2").arg(bus).arg(ports.join(QLatin1Char('.')));
}

QString usbDeviceFolderFor(const QString& sysfsPath)
{
    // Entries under /sys/class are symbolic links, so links are resolved first to reach the real
    // parent folders. The canonical path is empty when nothing exists there, and then the path is
    // only tidied as text.
    QString path = QFileInfo(sysfsPath).canonicalFilePath();
    if (path.isEmpty()) {
        path = QDir::cleanPath(sysfsPath);
    }
    while (!path.isEmpty() && path != QLatin1String("/")) {
        const QString name = QFileInfo(path).fileName();
        // Interface folders have a colon in their name and fail the pattern, so the walk passes
        // them. A device behind a hub is met before the hub itself.
        if (isUsbDeviceName(name) && QFileInfo::exists(path + QStringLiteral("/idVendor"))) {
            return path;
        }
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0) {
            break;
        }
        path.truncate(slash);
    }
    return {};
}

std::optional<std::uint32_t> locationIdForSysfsPath(const QString& sysfsPath)
{
    const QString folder = usbDeviceFolderFor(sysfsPath);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return locationIdFromUsbName(QFileInfo(folder).fileName());
}

} // namespace platform::sysfs
