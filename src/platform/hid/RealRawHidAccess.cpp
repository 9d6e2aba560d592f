#include "platform/hid/RawHidAccess.h"

#include "chipsdk/link/HidBackend.h"
#include "platform/core/PlatformLog.h"
#include "platform/hid/HidapiLibrary.h"
#include "platform/hid/HidrawProperties.h"
#include "platform/modules/BackendFactories.h"

#include <QFile>
#include <QFileInfo>

#include <hidapi/hidapi.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>

#include <unistd.h>

namespace platform {

namespace {

const QString kHidrawClassFolder = QStringLiteral("/sys/class/hidraw");

// A hidraw node opened with hidapi. hidapi reports every failure as -1; the handle tells a vanished node from a
// passing failure by the error number and by whether the node is still there, and from then on fails at once.
class RealRawHidHandle final : public RawHidHandle {
public:
    RealRawHidHandle(hid_device* device, QByteArray path) : device_(device), path_(std::move(path)) {}
    ~RealRawHidHandle() override { hid_close(device_); }
    RealRawHidHandle(const RealRawHidHandle&) = delete;
    RealRawHidHandle& operator=(const RealRawHidHandle&) = delete;

    int write(const std::uint8_t* report, std::size_t length) override
    {
        if (gone_ || report == nullptr || length == 0) {
            return kFailed;
        }
        errno = 0;
        const int written = hid_write(device_, report, length);
        if (written < 0) {
            noteFailure();
            return kFailed;
        }
        return written;
    }

    int readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        if (gone_ || buffer == nullptr || capacity == 0) {
            return kFailed;
        }
        errno = 0;
        const int got = hid_read_timeout(device_, buffer, capacity, timeoutMs);
        if (got < 0) {
            noteFailure();
            return kFailed;
        }
        return got;
    }

    bool isGone() const override { return gone_; }

private:
    void noteFailure()
    {
        const int error = errno;
        if (error == ENODEV || error == ENXIO || error == ENOENT || ::access(path_.constData(), F_OK) != 0) {
            if (!gone_.exchange(true)) {
                PLATFORM_LOG(PlatformLogLevel::Warn,
                             QStringLiteral("raw HID %1: the device is gone").arg(QString::fromLocal8Bit(path_)));
            }
        }
    }

    hid_device* device_;
    QByteArray path_;
    std::atomic_bool gone_{false};
};

class RealRawHidAccess final : public RawHidAccess {
public:
    RealRawHidAccess(std::shared_ptr<chipsdk::HidBackend> enumerator, QString hidrawClassFolder)
        : enumerator_(std::move(enumerator)), hidrawClassFolder_(std::move(hidrawClassFolder))
    {
    }

    std::vector<HidDeviceInfo> interfaces(std::uint16_t vendorId, std::uint16_t productId) override
    {
        std::vector<HidDeviceInfo> found;
        if (!enumerator_) {
            return found;
        }
        for (const chipsdk::HidDeviceInfo& entry : enumerator_->enumerate(vendorId, productId)) {
            const QString path = QFile::decodeName(QByteArray::fromStdString(entry.path));
            const QString classEntry = hidrawClassFolder_ + QLatin1Char('/') + QFileInfo(path).fileName();
            HidDeviceInfo info = readHidrawProperties(classEntry, path);
            rememberListed(path, QFileInfo(classEntry).canonicalFilePath());
            info.path = path;
            info.vendorId = entry.vendorId;
            info.productId = entry.productId;
            if (info.serialNumber.isEmpty() && !entry.serialNumber.empty()) {
                info.serialNumber = QString::fromStdWString(entry.serialNumber);
            }
            info.usagePage = entry.usagePage;
            info.usage = entry.usage;
            found.push_back(std::move(info));
        }
        return found;
    }

    RawHidHandleRef open(const QString& path) override
    {
        const QByteArray nativePath = QFile::encodeName(path);
        if (::access(nativePath.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("no access to %1: the udev rule 70-kestrova.rules with TAG+=\"uaccess\" for "
                                        "this device is missing; install it with `make install` and plug the "
                                        "device in again")
                             .arg(path));
            return nullptr;
        }
        ensureHidapiInitialised();
        hid_device* device = hid_open_path(nativePath.constData());
        if (device == nullptr) {
            const wchar_t* reason = hid_error(nullptr);
            PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("raw HID open of %1 failed: %2")
                                                      .arg(path, reason != nullptr ? QString::fromWCharArray(reason)
                                                                                   : QStringLiteral("unknown reason")));
            return nullptr;
        }
        // The path was listed earlier; the kernel gives a free node name to the next device that comes. If the
        // device listed there has left meanwhile, what was opened is another device.
        const QString listedAs = listedFolder(path);
        if (!listedAs.isEmpty() && !QFileInfo::exists(listedAs)) {
            hid_close(device);
            PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("raw HID open of %1 refused: the device listed there "
                                                                "has left and the node now belongs to another device")
                                                     .arg(path));
            return nullptr;
        }
        return std::make_shared<RealRawHidHandle>(device, nativePath);
    }

private:
    void rememberListed(const QString& path, const QString& sysfsFolder)
    {
        if (sysfsFolder.isEmpty()) {
            return;
        }
        std::lock_guard lock(listedMutex_);
        listed_[path] = sysfsFolder;
    }
    QString listedFolder(const QString& path) const
    {
        std::lock_guard lock(listedMutex_);
        const auto it = listed_.find(path);
        return it != listed_.end() ? it->second : QString();
    }

    // The sysfs folder of the device each listed node name belonged to when it was listed.
    mutable std::mutex listedMutex_;
    std::map<QString, QString> listed_;

    std::shared_ptr<chipsdk::HidBackend> enumerator_;
    QString hidrawClassFolder_;
};

} // namespace

std::shared_ptr<RawHidAccess> createHidapiRawHidAccess(std::shared_ptr<chipsdk::HidBackend> enumerator)
{
    return RawHidAccess::createReal(std::move(enumerator), kHidrawClassFolder);
}

std::shared_ptr<RawHidAccess> RawHidAccess::createReal(std::shared_ptr<chipsdk::HidBackend> enumerator,
                                                       QString hidrawClassFolder)
{
    return std::make_shared<RealRawHidAccess>(std::move(enumerator), std::move(hidrawClassFolder));
}

} // namespace platform
