/*
 * Lists USB devices from sysfs and turns a listed entry into a transport for its video-control
 * interface. A scan yields plain records; opening one reads the device's raw descriptors again
 * through the recorded sysfs path, cuts out the video-control block and passes it on with lookups
 * the transport runs later. Those lookups find the camera's V4L2 node and its present device
 * number, since both can change after the scan. The members are not written after construction, so
 * concurrent calls share no changing state here.
 */
#include "platform/uvc/LinuxUvcBus.h"

#include "platform/core/AppContext.h"
#include "platform/core/PlatformLog.h"
#include "platform/sysfs/SysfsAttributes.h"
#include "platform/sysfs/UsbLocation.h"
#include "platform/uvc/LinuxUvcTransport.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace platform {

LinuxUvcBus::LinuxUvcBus(QString sysfsRoot, QString devRoot, std::shared_ptr<V4l2Io> io,
                         RawAccessFactory rawAccessFactory)
    : sysfsRoot_(std::move(sysfsRoot)),
      devRoot_(std::move(devRoot)),
      io_(std::move(io)),
      rawAccessFactory_(std::move(rawAccessFactory))
{
    // The default argument is an empty function, and calling one throws std::bad_function_call.
    // Filling it in here lets openVideoControl call the factory unchecked.
    if (!rawAccessFactory_) {
        rawAccessFactory_ = [] { return createUsbRawAccess(); };
    }
}

std::vector<UvcDeviceInfo> LinuxUvcBus::devices()
{
    std::vector<UvcDeviceInfo> result;
    QDir folder(sysfsRoot_ + QStringLiteral("/bus/usb/devices"));
    // Sorting by name keeps the order the same between scans of unchanged ports. It is a text
    // order: "1-10" comes before "1-2".
    const QStringList names = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.contains(QLatin1Char(':'))) {
            continue; // an interface, not a device
        }
        const QString path = folder.filePath(name);
        const auto vendor = sysfs::readHex(path, QStringLiteral("idVendor"));
        const auto product = sysfs::readHex(path, QStringLiteral("idProduct"));
        const auto location = sysfs::locationIdFromUsbName(name);
        if (!vendor || !product || !location) {
            continue; // root hubs and unreadable entries
        }
        UvcDeviceInfo info;
        // Name and serial number are optional: a device without these attributes is still listed,
        // with the fields left as they were constructed.
        if (const auto productName = sysfs::readText(path, QStringLiteral("product"))) {
            info.name = *productName;
        }
        if (const auto serial = sysfs::readText(path, QStringLiteral("serial"))) {
            info.serialNumber = *serial;
        }
        info.vendorId = static_cast<std::uint16_t>(*vendor);
        info.productId = static_cast<std::uint16_t>(*product);
        info.locationId = *location;
        info.sysfsPath = path;
        // An unreadable number becomes 0. For deviceAddress that has an effect later: the
        // transport skips its check for a changed device when the listed address is 0.
        info.busNumber = static_cast<int>(sysfs::readDecimal(path, QStringLiteral("busnum")).value_or(0));
        info.deviceAddress = static_cast<int>(sysfs::readDecimal(path, QStringLiteral("devnum")).value_or(0));
        result.push_back(info);
    }
    return result;
}

std::unique_ptr<UvcTransport> LinuxUvcBus::openVideoControl(const UvcDeviceInfo& device)
{
    const auto descriptors = sysfs::readBinary(device.sysfsPath, QStringLiteral("descriptors"));
    if (!descriptors) {
        return nullptr;
    }
    const auto interface = findVideoControlInterface(*descriptors);
    if (!interface) {
        return nullptr;
    }
    LinuxUvcTransport::Location location;
    location.interfaceNumber = interface->interfaceNumber;
    location.descriptors = interface->classSpecificDescriptors;
    location.busNumber = device.busNumber;
    location.deviceAddress = device.deviceAddress;
    location.vendorId = device.vendorId;
    location.productId = device.productId;
    // The port path is what follows the first dash: "1-2.3" gives "2.3". Without a dash indexOf
    // returns -1, so mid(0) keeps the whole name.
    const QString kernelName = QFileInfo(device.sysfsPath).fileName();
    location.portPath = kernelName.mid(kernelName.indexOf(QLatin1Char('-')) + 1);
    // Decides what the transport does while no node can be opened: with true the request fails and
    // waits for the driver, with false it may go on to raw access.
    location.expectsVideoNode = hasVideoStreamingInterface(*descriptors);
    // Read afresh at each call. If the attribute is gone the result is 0, which differs from any
    // nonzero listed address, so the transport refuses the node.
    location.currentDeviceNumber = [path = device.sysfsPath] {
        return static_cast<int>(sysfs::readDecimal(path, QStringLiteral("devnum")).value_or(0));
    };
    // Looked up again whenever the node is opened: it may get a new number after the kernel
    // driver was given the interface back.
    // The transport may outlive this bus (a test or the application may install another one), so
    // the lookup carries copies of what it needs.
    location.findVideoNode = [path = device.sysfsPath, sysfsRoot = sysfsRoot_, devRoot = devRoot_] {
        return videoNodeFor(path, sysfsRoot, devRoot);
    };
    // Each transport owns its own raw access object, while io_ is shared by all transports of this
    // bus.
    return std::make_unique<LinuxUvcTransport>(std::move(location), io_, rawAccessFactory_());
}

QString LinuxUvcBus::videoNodeFor(const QString& usbDeviceSysfsPath) const
{
    return videoNodeFor(usbDeviceSysfsPath, sysfsRoot_, devRoot_);
}

QString LinuxUvcBus::videoNodeFor(const QString& usbDeviceSysfsPath, const QString& sysfsRoot, const QString& devRoot)
{
    // Entries in the sysfs bus and class folders are symbolic links, so both sides are resolved
    // before their paths are compared. The result is empty when the device folder no longer
    // exists.
    const QString devicePath = QFileInfo(usbDeviceSysfsPath).canonicalFilePath();
    if (devicePath.isEmpty()) {
        return {};
    }
    QDir folder(sysfsRoot + QStringLiteral("/class/video4linux"));
    QString best;
    int bestIndex = 0;
    int bestNumber = 0;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!name.startsWith(QStringLiteral("video"))) {
            continue;
        }
        const QString nodeDevice = QFileInfo(folder.filePath(name) + QStringLiteral("/device")).canonicalFilePath();
        // The slash keeps a port from matching a sibling whose name starts alike: ".../1-1" would
        // otherwise be a prefix of ".../1-10/...".
        if (!nodeDevice.startsWith(devicePath + QLatin1Char('/'))) {
            continue;
        }
        // A camera has a capture node (index 0) and a metadata node; controls live on the first.
        const int index =
            static_cast<int>(sysfs::readDecimal(folder.filePath(name), QStringLiteral("index")).value_or(0));
        // Compared as a number, so that video2 comes before video10.
        const int number = name.mid(5).toInt();
        // The index decides first and the node number only breaks ties: video3 with index 0 beats
        // video2 with index 1.
        if (best.isEmpty() || index < bestIndex || (index == bestIndex && number < bestNumber)) {
            best = name;
            bestIndex = index;
            bestNumber = number;
        }
    }
    return best.isEmpty() ? QString() : devRoot + QLatin1Char('/') + best;
}

std::optional<LinuxUvcBus::VideoControlInterface> LinuxUvcBus::findVideoControlInterface(
    const QByteArray& usbDescriptors)
{
    constexpr std::uint8_t kConfigurationDescriptor = 0x02;
    constexpr std::uint8_t kInterfaceDescriptor = 0x04;
    constexpr std::uint8_t kVideoClass = 0x0E;
    constexpr std::uint8_t kVideoControlSubclass = 0x01;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(usbDescriptors.constData());
    const qsizetype size = usbDescriptors.size();
    qsizetype offset = 0;
    std::optional<VideoControlInterface> found;
    qsizetype blockStart = -1;
    // Each descriptor starts with its length and type, so two readable bytes are needed before
    // either is looked at.
    while (offset + 2 <= size) {
        const std::uint8_t length = bytes[offset];
        // A length of 0 would never move the walk on, and one past the end would read outside the
        // array. An interface found earlier is still returned, with its block ending at this
        // offset.
        if (length < 2 || offset + length > size) {
            static std::once_flag logged;
            std::call_once(logged, [] {
                PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("USB descriptors with a broken length skipped"));
            });
            break;
        }
        const std::uint8_t type = bytes[offset + 1];
        // The block may belong to the last interface of its configuration; without this stop it
        // would run on into the next one.
        if (type == kConfigurationDescriptor && found) {
            break;
        }
        if (type == kInterfaceDescriptor) {
            if (found) {
                break; // the next interface ends the video-control block
            }
            // The length test comes first because it makes the fields up to byte 6 readable. Byte
            // 3 is the alternate setting, and only setting 0 is accepted.
            if (length >= 9 && bytes[offset + 5] == kVideoClass && bytes[offset + 6] == kVideoControlSubclass &&
                bytes[offset + 3] == 0) {
                found = VideoControlInterface{bytes[offset + 2], {}};
                blockStart = offset + length;
            }
        }
        offset += length;
    }
    if (!found) {
        return std::nullopt;
    }
    // The offset now stands at the descriptor that ended the walk, or at the end of the data. An
    // interface descriptor at 27 with length 9 puts blockStart at 36; if the next interface starts
    // at 120, the block is 84 bytes.
    found->classSpecificDescriptors = usbDescriptors.mid(blockStart, std::max<qsizetype>(0, offset - blockStart));
    return found;
}

bool LinuxUvcBus::hasVideoStreamingInterface(const QByteArray& usbDescriptors)
{
    constexpr std::uint8_t kInterfaceDescriptor = 0x04;
    constexpr std::uint8_t kVideoClass = 0x0E;
    constexpr std::uint8_t kVideoStreamingSubclass = 0x02;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(usbDescriptors.constData());
    const qsizetype size = usbDescriptors.size();
    // The loop condition holds the same length checks as the search above, so a malformed
    // descriptor ends the walk and counts as no streaming interface. Alternate settings are not
    // told apart: one match is enough.
    for (qsizetype offset = 0; offset + 2 <= size && bytes[offset] >= 2 && offset + bytes[offset] <= size;
         offset += bytes[offset]) {
        if (bytes[offset + 1] == kInterfaceDescriptor && bytes[offset] >= 9 && bytes[offset + 5] == kVideoClass &&
            bytes[offset + 6] == kVideoStreamingSubclass) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<UvcBus> UvcBus::instance()
{
    // The function given here builds a bus with the default arguments, which means the real /sys
    // and /dev.
    return AppContext::current().get<UvcBus>([] { return std::make_shared<LinuxUvcBus>(); });
}

void UvcBus::setInstance(std::shared_ptr<UvcBus> bus)
{
    AppContext::current().set<UvcBus>(std::move(bus));
}

} // namespace platform
