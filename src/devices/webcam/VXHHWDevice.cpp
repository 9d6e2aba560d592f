/*
 * Reaches one camera's HHW module through a manager that may be shared with other records. Reads
 * and upgrades take the handle from handler() and hand it to the manager, so findHandler() or
 * setHandler() has to supply one first. The handle is the only state changed after construction,
 * and it is touched only under the lock.
 */
#include "devices/webcam/VXHHWDevice.h"

#include <QStringDecoder>

namespace {

// The register window the image settings need opened, written with cs 0xD1.
constexpr std::uint32_t kRegisterWindowCs = 0xD1;
constexpr std::uint32_t kRegisterWindow[] = {0x0B48, 0x0B49, 0x0B4A};

} // namespace

VXHHWDevice::VXHHWDevice(std::shared_ptr<hhw::HHWCameraXUManager> manager)
    : manager_(manager ? std::move(manager) : hhw::HHWCameraXUManager::shared())
{
}

VXHHWDevice::~VXHHWDevice()
{
    // The manager can outlive this record, so the handle is given back here.
    manager_->closeDevice(handler());
}

bool VXHHWDevice::findHandler()
{
    manager_->closeDevice(handler());
    // Cleared before the search, so a failed search leaves no handle rather than the one just
    // closed.
    setHandler(nullptr);
    const QString serialNumber = serial_number();
    const auto handles = manager_->openDevicesWithVID(vendor_id(), product_id(), serialNumber);
    // The list holds every camera the manager has open; only this camera's own handle will do.
    const QString wanted = serialNumber.isNull() ? QStringLiteral("") : serialNumber;
    const std::uint32_t location = locationID();
    // Searched from the back: when several entries match, the last one in the list wins.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        const hhw::HHWDeviceHandlePtr& handle = *it;
        if (handle->serialNumber() != wanted) continue;
        // An unknown location, 0 here or 0xFFFFFFFF on the handle, leaves the serial number to
        // decide. Two known locations must be equal.
        if (location != 0 && handle->locationId() != 0xFFFFFFFF && handle->locationId() != location) continue;
        setHandler(handle);
        return true;
    }
    return false;
}

bool VXHHWDevice::openReg()
{
    const hhw::HHWDeviceHandlePtr handle = handler();
    if (!handle) return false;
    for (const std::uint32_t address : kRegisterWindow) {
        // The module answers nothing useful to these writes; a failure shows in the settings read.
        (void)manager_->writeRegisterWithCS(kRegisterWindowCs, address, 1, handle);
    }
    return true;
}

QString VXHHWDevice::decoded(const QByteArray& bytes) const
{
    if (bytes.isNull()) return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // One bad sequence drops the whole text, so no replacement characters reach the caller.
    if (decoder.hasError()) return {};
    return text;
}

QString VXHHWDevice::readSN()
{
    return decoded(manager_->readSNWithDevice(handler()));
}

QString VXHHWDevice::readPCBA()
{
    return decoded(manager_->readPCBAWithDevice(handler()));
}

QByteArray VXHHWDevice::readFlash(std::int32_t address, std::int32_t length)
{
    return manager_->readFlashWithDevice(handler(), address, length);
}

void VXHHWDevice::upgradeFirmwareByPath(const QString& path, Progress progress, Completion completion)
{
    // The wrappers stay empty when the caller passed nothing; a wrapper around an empty
    // std::function would throw when called.
    hhw::HHWCameraXUManager::Progress onProgress;
    if (progress) onProgress = [progress](float value) { progress(value); };
    hhw::HHWCameraXUManager::Completion onCompletion;
    if (completion) onCompletion = [completion](bool succeeded) { completion(succeeded); };
    (void)manager_->upgradeFirmwareWithDevice(handler(), path, onProgress, onCompletion);
}

hhw::HHWDeviceHandlePtr VXHHWDevice::handler() const
{
    // Returns a copy made under the lock, so the caller's pointer stays the same when
    // findHandler() replaces the field.
    std::lock_guard lock(handlerMutex_);
    return handler_;
}

void VXHHWDevice::setHandler(hhw::HHWDeviceHandlePtr handler)
{
    std::lock_guard lock(handlerMutex_);
    handler_ = std::move(handler);
}
