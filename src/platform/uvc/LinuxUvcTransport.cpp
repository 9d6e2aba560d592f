#include "platform/uvc/LinuxUvcTransport.h"

#include "platform/core/PlatformLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

using namespace uvcdescriptor;

std::map<std::uint8_t, UvcUnitKind> uvcUnitsOfDescriptors(const QByteArray& descriptors)
{
    std::map<std::uint8_t, UvcUnitKind> units;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(descriptors.constData());
    const qsizetype size = descriptors.size();
    qsizetype offset = 0;
    while (offset + 3 <= size) {
        const std::uint8_t length = bytes[offset];
        if (length < 3 || offset + length > size) {
            break;
        }
        const std::uint8_t* d = bytes + offset;
        if (d[1] == kClassSpecificInterface && length >= 4) {
            if (d[2] == kInputTerminal && length >= 6 && (d[4] | (d[5] << 8)) == kCameraTerminalType) {
                units[d[3]] = UvcUnitKind::CameraTerminal;
            } else if (d[2] == kProcessingUnit) {
                units[d[3]] = UvcUnitKind::ProcessingUnit;
            } else if (d[2] == kExtensionUnit) {
                units[d[3]] = UvcUnitKind::ExtensionUnit;
            }
        }
        offset += length;
    }
    return units;
}

LinuxUvcTransport::LinuxUvcTransport(Location location, std::shared_ptr<V4l2Io> io, std::unique_ptr<UsbRawAccess> raw)
    : location_(std::move(location)), io_(std::move(io)), raw_(std::move(raw))
{
    units_ = uvcUnitsOfDescriptors(location_.descriptors);
}

LinuxUvcTransport::~LinuxUvcTransport()
{
    closeVideoNode();
    giveBackInterface();
}

std::uint8_t LinuxUvcTransport::interfaceNumber() const
{
    return location_.interfaceNumber;
}

QByteArray LinuxUvcTransport::classSpecificDescriptors() const
{
    return location_.descriptors;
}

UvcUnitKind LinuxUvcTransport::unitKind(std::uint8_t unitId) const
{
    const auto found = units_.find(unitId);
    if (found != units_.end()) {
        return found->second;
    }
    // Camera-terminal requests are addressed to unit 1 and processing-unit requests default to
    // unit 2 when the camera describes no unit of that id.
    if (unitId == 1) {
        return UvcUnitKind::CameraTerminal;
    }
    const bool hasProcessingUnit = std::any_of(
        units_.begin(), units_.end(), [](const auto& unit) { return unit.second == UvcUnitKind::ProcessingUnit; });
    if (unitId == 2 && !hasProcessingUnit) {
        return UvcUnitKind::ProcessingUnit;
    }
    return UvcUnitKind::Unknown;
}

bool LinuxUvcTransport::open()
{
    if (rawPreferred_) {
        closeVideoNode(); // the node goes away while the kernel driver is off the interface
        QString error;
        if (!raw_ || !raw_->open(rawTarget(), location_.interfaceNumber, &error)) {
            logOnce(QStringLiteral("raw-open"), error);
            return false;
        }
        return true;
    }
    return ensureVideoNode();
}

bool LinuxUvcTransport::close()
{
    closeVideoNode();
    // While raw access is on (a flasher's series of transfers), the interface stays with us
    // between requests: giving it back and taking it again for every packet would make the
    // kernel driver and the video node come and go each time.
    if (!rawAllowed_ && !rawPreferred_) {
        giveBackInterface();
    }
    return true;
}

void LinuxUvcTransport::giveBackInterface()
{
    if (raw_ && raw_->isOpen()) {
        raw_->close(); // reattaches the kernel driver
    }
}

namespace {

// Notes the error of the last failed call, so that a node that went can be told from a refusal.
class ErrorNotingIo final : public V4l2Io {
public:
    explicit ErrorNotingIo(V4l2Io& io) : io_(io) {}
    int open(const QString& path) override { return io_.open(path); }
    int ioctl(int fd, unsigned long request, void* argument) override
    {
        const int result = io_.ioctl(fd, request, argument);
        if (result < 0) {
            lastError = -result;
        }
        return result;
    }
    void close(int fd) override { io_.close(fd); }
    int lastError = 0;

private:
    V4l2Io& io_;
};

bool nodeWent(int error)
{
    return error == ENODEV || error == ENXIO;
}

} // namespace

V4l2RouteResult LinuxUvcTransport::routeThroughDriver(UvcRequest& request, int* systemError)
{
    ErrorNotingIo io(*io_);
    V4l2RouteResult result = V4l2RouteResult::NotExpressible;
    const UvcUnitKind kind = unitKind(request.unitId());
    if (kind == UvcUnitKind::CameraTerminal || kind == UvcUnitKind::ProcessingUnit) {
        if (const auto* mapping = findV4l2ControlMapping(kind, request.selector())) {
            result = translateToV4l2(io, fd_, *mapping, request);
        }
    } else if (kind == UvcUnitKind::ExtensionUnit) {
        auto& knownLength = extensionLengths_[{request.unitId(), request.selector()}];
        result = queryExtensionUnit(io, fd_, request, knownLength);
    }
    *systemError = io.lastError;
    return result;
}

bool LinuxUvcTransport::controlRequest(UvcRequest& request)
{
    request.transferred = 0;
    if (request.length != 0 && request.data == nullptr) {
        return false;
    }
    if (!rawPreferred_ && !(raw_ && raw_->isOpen())) {
        if (ensureVideoNode()) {
            int systemError = 0;
            V4l2RouteResult result = routeThroughDriver(request, &systemError);
            if (result == V4l2RouteResult::Failed && nodeWent(systemError)) {
                // The node went with its driver (rebound after a reset): the camera's node now.
                closeVideoNode();
                extensionLengths_.clear();
                if (!ensureVideoNode()) {
                    return false;
                }
                result = routeThroughDriver(request, &systemError);
            }
            if (result != V4l2RouteResult::NotExpressible) {
                return result == V4l2RouteResult::Succeeded;
            }
        } else if (location_.expectsVideoNode) {
            // Taking the interface now would keep its driver off it, or off a camera another
            // program streams from; the request waits for the node (a later one finds it).
            return false;
        }
    }
    if (!rawAllowed_ && !rawPreferred_) {
        logOnce(QStringLiteral("route-b-%1-%2").arg(request.unitId()).arg(request.selector()),
                QStringLiteral("UVC request 0x%1 to unit %2, selector %3 cannot go through the V4L2 driver and "
                               "raw access is off; the request fails")
                    .arg(request.request, 2, 16, QLatin1Char('0'))
                    .arg(request.unitId())
                    .arg(request.selector()));
        return false;
    }
    return sendRaw(request);
}

UsbRawTarget LinuxUvcTransport::rawTarget() const
{
    return UsbRawTarget{.busNumber = location_.busNumber,
                        .deviceAddress = location_.deviceAddress,
                        .vendorId = location_.vendorId,
                        .productId = location_.productId,
                        .portPath = location_.portPath};
}

void LinuxUvcTransport::setRawAccessAllowed(bool allowed)
{
    rawAllowed_ = allowed;
    if (!rawAllowed_ && !rawPreferred_) {
        giveBackInterface();
    }
}

bool LinuxUvcTransport::rawAccessAllowed() const
{
    return rawAllowed_;
}

void LinuxUvcTransport::setRawAccessPreferred(bool preferred)
{
    rawPreferred_ = preferred;
    if (!rawAllowed_ && !rawPreferred_) {
        giveBackInterface();
    }
}

bool LinuxUvcTransport::ensureVideoNode()
{
    if (fd_ >= 0) {
        return true;
    }
    const QString path = location_.findVideoNode ? location_.findVideoNode() : QString();
    if (path.isEmpty()) {
        logOnce(QStringLiteral("no-node"), location_.expectsVideoNode
                                               ? QStringLiteral("no V4L2 capture node belongs to this camera yet: "
                                                                "its requests wait for the driver's node")
                                               : QStringLiteral("no V4L2 capture node belongs to this camera"));
        return false;
    }
    const int result = io_->open(path);
    if (result < 0) {
        if (result == -EACCES || result == -EPERM) {
            logOnce(QStringLiteral("node-denied"), uvcPermissionHint(path));
        } else {
            logOnce(QStringLiteral("node-open"),
                    QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(-result))));
        }
        return false;
    }
    // Looked at once the node is open: a device that enumerated again at the port since it was
    // listed (another camera, or this one after a reset) owns the node now.
    const int deviceNumber = location_.currentDeviceNumber ? location_.currentDeviceNumber() : 0;
    if (location_.currentDeviceNumber && location_.deviceAddress != 0 && deviceNumber != location_.deviceAddress) {
        io_->close(result);
        logOnce(QStringLiteral("node-stranger-%1").arg(deviceNumber),
                QStringLiteral("%1 belongs to the device numbered %2 at port %3 now, not to the camera listed as "
                               "number %4 there; not used")
                    .arg(path)
                    .arg(deviceNumber)
                    .arg(location_.portPath)
                    .arg(location_.deviceAddress));
        return false;
    }
    fd_ = result;
    return true;
}

void LinuxUvcTransport::closeVideoNode()
{
    if (fd_ >= 0) {
        io_->close(fd_);
        fd_ = -1;
    }
}

bool LinuxUvcTransport::sendRaw(UvcRequest& request)
{
    if (!raw_) {
        return false;
    }
    if (!raw_->isOpen()) {
        // The kernel driver is about to let go of the interface: our node handle would go stale.
        closeVideoNode();
        QString error;
        if (!raw_->open(rawTarget(), location_.interfaceNumber, &error)) {
            logOnce(QStringLiteral("raw-open"), error);
            return false;
        }
    }
    return raw_->controlTransfer(request);
}

void LinuxUvcTransport::logOnce(const QString& key, const QString& message)
{
    if (logged_.insert(key).second) {
        PLATFORM_LOG(PlatformLogLevel::Warn, message);
    }
}

} // namespace platform
