#include "platform/hid/HidManager.h"

#include "platform/core/PlatformLog.h"
#include "platform/hid/HidapiLibrary.h"
#include "platform/hid/HidrawProperties.h"
#include "platform/hid/InputReportPump.h"
#include "platform/modules/BackendFactories.h"
#include "platform/sysfs/UdevMonitor.h"

#include <QFile>

#include <hidapi/hidapi.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>

#include <unistd.h>

namespace platform {

namespace {

// How long one read waits before the reader checks whether it should stop. The thread sleeps in
// poll() meanwhile; this only bounds how long closing a device takes.
constexpr int kReadTimeoutMs = 100;
constexpr int kMaximumReportLength = 4096;

QString missingRuleHint(const HidDeviceInfo& info)
{
    return QStringLiteral(
               "no access to %1 (vendor %2, product %3): the udev rule 70-kestrova.rules with "
               "TAG+=\"uaccess\" for this vendor/product is missing; install it with `make install` "
               "and plug the device in again")
        .arg(info.path)
        .arg(info.vendorId, 4, 16, QLatin1Char('0'))
        .arg(info.productId, 4, 16, QLatin1Char('0'));
}

// One hidraw node opened through hidapi, with its reader thread.
class RealHidDevice final : public HidDevice, public std::enable_shared_from_this<RealHidDevice> {
public:
    RealHidDevice(HidDeviceInfo info, std::shared_ptr<InputReportPump> pump)
        : HidDevice(std::move(info)), pump_(std::move(pump))
    {
    }

    ~RealHidDevice() override { close(); }

    bool open(int receiveLength) override
    {
        std::lock_guard lock(mutex_);
        if (removed_) {
            return false;
        }
        if (handle_ != nullptr) {
            return true;
        }
        const QByteArray path = QFile::encodeName(info().path);
        if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
            PLATFORM_LOG(PlatformLogLevel::Error, missingRuleHint(info()));
            return false;
        }
        ensureHidapiInitialised();
        handle_ = hid_open_path(path.constData());
        if (handle_ == nullptr) {
            const wchar_t* reason = hid_error(nullptr);
            PLATFORM_LOG(PlatformLogLevel::Error,
                         QStringLiteral("HID open of %1 failed: %2")
                             .arg(info().path, reason != nullptr ? QString::fromWCharArray(reason)
                                                                 : QStringLiteral("unknown reason")));
            return false;
        }
        const int length = std::clamp(receiveLength, 1, kMaximumReportLength);
        readerState_ = std::make_shared<ReaderState>();
        reader_ =
            std::thread(&RealHidDevice::readLoop, readerState_, weak_from_this(), pump_, handle_, length, info().path);
        return true;
    }

    bool isOpen() const override
    {
        std::lock_guard lock(mutex_);
        return handle_ != nullptr;
    }

    // Removed once the udev removal is handled, or as soon as a write or the reader finds the device
    // gone (a pulled cable is seen by the write that fails, a moment before udev tells it).
    bool isRemoved() const override
    {
        std::lock_guard lock(mutex_);
        return removed_ || lost_ || (readerState_ && readerState_->lost);
    }

    int writeOutputReport(const QByteArray& report) override
    {
        if (report.isEmpty()) {
            return -1;
        }
        std::lock_guard lock(mutex_);
        if (handle_ == nullptr) {
            return -1;
        }
        const int written = hid_write(handle_, reinterpret_cast<const unsigned char*>(report.constData()),
                                      static_cast<size_t>(report.size()));
        noteFailure(written);
        return written;
    }

    int sendFeatureReport(const QByteArray& report) override
    {
        if (report.isEmpty()) {
            return -1;
        }
        std::lock_guard lock(mutex_);
        if (handle_ == nullptr) {
            return -1;
        }
        const int written = hid_send_feature_report(handle_, reinterpret_cast<const unsigned char*>(report.constData()),
                                                    static_cast<size_t>(report.size()));
        noteFailure(written);
        return written;
    }

    QByteArray getFeatureReport(std::uint8_t reportId, int length) override
    {
        if (length <= 0 || length > kMaximumReportLength) {
            return {};
        }
        std::lock_guard lock(mutex_);
        if (handle_ == nullptr) {
            return {};
        }
        QByteArray buffer(length, '\0');
        buffer[0] = static_cast<char>(reportId);
        const int got = hid_get_feature_report(handle_, reinterpret_cast<unsigned char*>(buffer.data()),
                                               static_cast<size_t>(buffer.size()));
        if (got < 0) {
            return {};
        }
        buffer.truncate(got);
        return buffer;
    }

    // The device left: stop reading, close the platform handle. Writes holding the lock finish
    // first; later ones see no handle.
    void markRemoved()
    {
        {
            std::lock_guard lock(mutex_);
            removed_ = true;
        }
        close();
    }

    void close()
    {
        if (readerState_) {
            readerState_->stop = true;
        }
        if (reader_.joinable()) {
            if (reader_.get_id() == std::this_thread::get_id()) {
                reader_.detach();
            } else {
                reader_.join();
            }
        }
        std::lock_guard lock(mutex_);
        if (handle_ != nullptr) {
            hid_close(handle_);
            handle_ = nullptr;
        }
    }

private:
    // Shared by the device and its reader thread, so the reader can see that it must stop even
    // when the device object itself went away on the reader's own thread.
    struct ReaderState {
        std::atomic_bool stop{false};
        std::atomic_bool lost{false}; // the read failed: the device is gone
    };

    // Under mutex_: a failed write whose device has gone (the kernel says so, or its node has
    // already vanished) marks the handle lost.
    void noteFailure(int result)
    {
        if (result >= 0) {
            return;
        }
        const int error = errno;
        const QByteArray path = QFile::encodeName(info().path);
        if (error == ENODEV || error == ESHUTDOWN || (::access(path.constData(), F_OK) != 0 && errno == ENOENT)) {
            lost_ = true;
        }
    }

    static void readLoop(std::shared_ptr<ReaderState> state, std::weak_ptr<RealHidDevice> weakSelf,
                         std::shared_ptr<InputReportPump> pump, hid_device* handle, int length, QString path)
    {
        std::vector<unsigned char> buffer(static_cast<std::size_t>(length));
        while (!state->stop) {
            const int got = hid_read_timeout(handle, buffer.data(), buffer.size(), kReadTimeoutMs);
            if (got < 0) {
                if (!state->stop) {
                    state->lost = true;
                    PLATFORM_LOG(PlatformLogLevel::Warn,
                                 QStringLiteral("HID read of %1 stopped: the device is gone").arg(path));
                }
                return;
            }
            if (got == 0) {
                continue; // time-out, or a zero-length report: nothing to hand on
            }
            if (auto self = weakSelf.lock()) {
                pump->post(std::move(self), QByteArray(reinterpret_cast<const char*>(buffer.data()), got));
            }
            // When that was the last reference the device has closed the handle by now and set
            // `stop`: the loop ends without touching the handle again.
        }
    }

    std::shared_ptr<InputReportPump> pump_;
    mutable std::mutex mutex_;
    hid_device* handle_ = nullptr;
    bool removed_ = false;
    bool lost_ = false;
    std::shared_ptr<ReaderState> readerState_;
    std::thread reader_;
};

class RealHidManager final : public HidManager {
public:
    RealHidManager() : pump_(InputReportPump::create()) {}

    ~RealHidManager() override { close(); }

    bool open(const std::vector<Matching>& matching, Handlers handlers) override
    {
        close();
        matching_ = matching;
        handlers_ = std::move(handlers);
        pump_->setHandler(handlers_.report);
        monitor_ = std::make_unique<UdevMonitor>(QStringLiteral("hidraw"), QString());
        monitor_->onAdded = [this](const UdevDevice& device) { added(device); };
        monitor_->onRemoved = [this](const UdevDevice& device) { removed(device); };
        bool ok = false;
        const std::vector<UdevDevice> present = monitor_->start(&ok);
        if (!ok) {
            monitor_.reset();
            return false;
        }
        for (const UdevDevice& device : present) {
            added(device);
        }
        return true;
    }

    bool close() override
    {
        monitor_.reset();
        for (auto& [sysPath, device] : devices_) {
            (void)sysPath;
            device->markRemoved();
        }
        devices_.clear();
        pump_->setHandler({});
        pump_->clear();
        return true;
    }

    void deliverPendingReports(const HidDeviceRef& device) override { pump_->deliverPendingOf(device); }

private:
    void added(const UdevDevice& udevDevice)
    {
        if (udevDevice.devNode.isEmpty() || devices_.count(udevDevice.sysPath) != 0) {
            return; // seen by the start enumeration and the monitor alike: listed once
        }
        HidDeviceInfo info = readHidrawProperties(udevDevice.sysPath, udevDevice.devNode);
        if (!matches(matching_, info.vendorId, info.productId)) {
            return;
        }
        auto device = std::make_shared<RealHidDevice>(std::move(info), pump_);
        devices_.emplace(udevDevice.sysPath, device);
        if (handlers_.matched) {
            handlers_.matched(device);
        }
    }

    void removed(const UdevDevice& udevDevice)
    {
        auto it = devices_.find(udevDevice.sysPath);
        if (it == devices_.end()) {
            return;
        }
        auto device = it->second;
        devices_.erase(it);
        device->markRemoved();
        if (handlers_.removed) {
            handlers_.removed(device);
        }
    }

    std::shared_ptr<InputReportPump> pump_;
    std::vector<Matching> matching_;
    Handlers handlers_;
    std::unique_ptr<UdevMonitor> monitor_;
    std::map<QString, std::shared_ptr<RealHidDevice>> devices_;
};

} // namespace

std::shared_ptr<HidManager> createHidapiHidManager()
{
    return std::make_shared<RealHidManager>();
}

} // namespace platform
