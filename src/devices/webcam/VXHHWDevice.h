#pragma once

#include "devices/chip/hhw/HHWCameraXUManager.h"
#include "devices/core/VXUSBDevice.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// The record of the W110 4K webcam: a plain USB camera whose HHW camera module is reached through
// its extension unit. It keeps the handle of its own camera, found by the record's vendor id,
// product id and USB serial number, and offers what the pages and the upgrade view need of it.
//
// Threads: any thread; the operations block for their transfers. The handle is guarded by the
// record's own lock, so an upgrade on a background queue and a page on the main thread never
// race over it.
class VXHHWDevice : public VXUSBDevice {
public:
    using Progress = std::function<void(float progress)>;
    using Completion = std::function<void(bool succeeded)>;

    // The manager of the current application context unless one is given.
    explicit VXHHWDevice(std::shared_ptr<hhw::HHWCameraXUManager> manager = {});
    ~VXHHWDevice() override;

    // Closes the handle held now and opens this camera again. Keeps only the handle of this very
    // camera (its serial number, and its location when both are known): another camera of the same
    // model is never taken for it.
    bool findHandler();
    // Opens the module's register window for the image settings (three writes, results ignored).
    bool openReg();
    // The module's serial number (12 bytes) and PCBA code (16 bytes) as text; null when the read
    // fails or the bytes are not UTF-8.
    QString readSN();
    QString readPCBA();
    QByteArray readFlash(std::int32_t address, std::int32_t length);
    // Writes the firmware file on the calling thread; progress comes on the main queue, the
    // completion on the calling thread.
    void upgradeFirmwareByPath(const QString& path, Progress progress, Completion completion);

    hhw::HHWDeviceHandlePtr handler() const;
    void setHandler(hhw::HHWDeviceHandlePtr handler);
    hhw::HHWCameraXUManager& manager() const { return *manager_; }

private:
    QString decoded(const QByteArray& bytes) const;

    std::shared_ptr<hhw::HHWCameraXUManager> manager_;
    mutable std::mutex handlerMutex_;
    hhw::HHWDeviceHandlePtr handler_;
};
