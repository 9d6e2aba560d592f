#include "platform/hid/HidManager.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"
#include "platform/hid/HidapiLibrary.h"
#include "platform/hid/HidrawProperties.h"
#include "platform/hid/InputReportPump.h"
#include "platform/modules/BackendFactories.h"
#include "platform/sysfs/UdevMonitor.h"

#include <QFile>
#include <QFileInfo>

#include <hidapi/hidapi.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// How long one read waits before the reader checks whether it should stop. The thread sleeps in
// poll() meanwhile; this only bounds how long closing a device takes.
constexpr int kReadTimeoutMs = 100;
constexpr int kMaximumReportLength = 4096;

QString hexId(std::uint16_t id)
{
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Why the session could not open a node, as far as udev tells: the log names the cause that holds, never a missing
// rule for a node the rule did set up.
QString accessRefusal(const HidDeviceInfo& info, const QString& sysPath)
{
    const UdevDeviceState state = udevStateOf(sysPath);
    if (state.present && !state.initialized) {
        return QStringLiteral(
                   "no access to %1 (vendor %2, product %3) yet: udev has not finished setting the device "
                   "up; it is opened as soon as it can be")
            .arg(info.path, hexId(info.vendorId), hexId(info.productId));
    }
    if (state.accessTag) {
        return QStringLiteral(
                   "no access to %1 (vendor %2, product %3): this login session has no access to the "
                   "device (it is not the active session, or its access was taken away); it is opened as "
                   "soon as access is given")
            .arg(info.path, hexId(info.vendorId), hexId(info.productId));
    }
    return QStringLiteral(
               "no access to %1 (vendor %2, product %3): the udev rule 70-kestrova.rules with "
               "TAG+=\"uaccess\" for this vendor/product is missing; install it with `make install` and "
               "plug the device in again (it is opened as soon as access is given)")
        .arg(info.path, hexId(info.vendorId), hexId(info.productId));
}

bool sysfsDeviceExists(const QString& sysPath)
{
    return QFileInfo::exists(sysPath);
}

// One hidraw node opened through hidapi, with its reader thread.
class RealHidDevice final : public HidDevice, public std::enable_shared_from_this<RealHidDevice> {
public:
    RealHidDevice(HidDeviceInfo info, QString sysPath, std::shared_ptr<InputReportPump> pump,
                  std::function<void()> openRefused)
        : HidDevice(std::move(info)),
          sysPath_(std::move(sysPath)),
          pump_(std::move(pump)),
          openRefused_(std::move(openRefused))
    {
    }

    ~RealHidDevice() override { close(); }

    bool open(int receiveLength) override
    {
        std::unique_lock lock(mutex_);
        if (removed_) {
            return false;
        }
        if (handle_ != nullptr) {
            return true;
        }
        wantedLength_ = std::clamp(receiveLength, 1, kMaximumReportLength);
        const Outcome outcome = tryOpen();
        lock.unlock();
        if (outcome == Outcome::Refused && openRefused_) {
            openRefused_();
        }
        return outcome == Outcome::Opened;
    }

    // Tries again an open the session was refused (main thread); true when it opened now.
    bool retryOpen()
    {
        bool opened = false;
        {
            std::lock_guard lock(mutex_);
            if (removed_ || handle_ != nullptr || wantedLength_ == 0) {
                return false;
            }
            opened = tryOpen() == Outcome::Opened;
        }
        if (opened) {
            PLATFORM_LOG(PlatformLogLevel::Info,
                         QStringLiteral("HID %1 opened: the session has access now").arg(info().path));
            notifyOpenedLater();
        }
        return opened;
    }

    // An open was refused and may succeed later.
    bool waitsToOpen() const
    {
        std::lock_guard lock(mutex_);
        return !removed_ && handle_ == nullptr && wantedLength_ != 0;
    }

    const QString& sysPath() const { return sysPath_; }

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

    // The device left: writes fail from now on; the reader takes what the kernel still holds of the node's reports,
    // then the platform handle closes.
    void markRemoved()
    {
        {
            std::lock_guard lock(mutex_);
            removed_ = true;
        }
        finishReading();
        close();
    }

    // The node has gone: waits until the reader has read what was left in the kernel's buffer and handed it on.
    void finishReading()
    {
        if (readerState_) {
            readerState_->finishing = true;
        }
        joinReader();
    }

    void close()
    {
        if (readerState_) {
            readerState_->stop = true;
        }
        joinReader();
        std::lock_guard lock(mutex_);
        if (handle_ != nullptr) {
            hid_close(handle_);
            handle_ = nullptr;
        }
    }

private:
    enum class Outcome { Opened, Refused, Failed };

    // Shared by the device and its reader thread, so the reader can see that it must stop even
    // when the device object itself went away on the reader's own thread.
    struct ReaderState {
        std::atomic_bool stop{false};      // closing: end now
        std::atomic_bool finishing{false}; // the node has gone: read what is left, then end
        std::atomic_bool lost{false};      // the read failed: the device is gone
    };

    void joinReader()
    {
        if (reader_.joinable()) {
            if (reader_.get_id() == std::this_thread::get_id()) {
                reader_.detach();
            } else {
                reader_.join();
            }
        }
    }

    // Under the lock.
    Outcome tryOpen()
    {
        const QByteArray path = QFile::encodeName(info().path);
        // hidapi says why an open failed in words only: the node is opened once first to learn what stands in the
        // way (a node the session may not open yet is tried again later).
        const int probe = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (probe < 0) {
            const int error = errno;
            if (error == EACCES || error == EPERM) {
                logOnce(PlatformLogLevel::Error, accessRefusal(info(), sysPath_));
                return Outcome::Refused;
            }
            logOnce(
                PlatformLogLevel::Error,
                QStringLiteral("HID open of %1 failed: %2").arg(info().path, QString::fromLocal8Bit(strerror(error))));
            return Outcome::Failed;
        }
        ::close(probe);
        ensureHidapiInitialised();
        hid_device* handle = hid_open_path(path.constData());
        if (handle == nullptr) {
            const wchar_t* reason = hid_error(nullptr);
            logOnce(PlatformLogLevel::Error,
                    QStringLiteral("HID open of %1 failed: %2")
                        .arg(info().path,
                             reason != nullptr ? QString::fromWCharArray(reason) : QStringLiteral("unknown reason")));
            return Outcome::Failed;
        }
        // The name was chosen when the device arrived. The kernel gives a free name to the next device that comes:
        // if the device named then has left meanwhile, what was opened is another device.
        if (!sysfsDeviceExists(sysPath_)) {
            hid_close(handle);
            logOnce(PlatformLogLevel::Warn, QStringLiteral("HID open of %1 refused: the device matched there has left "
                                                           "and the node now belongs to another device")
                                                .arg(info().path));
            removed_ = true;
            return Outcome::Failed;
        }
        handle_ = handle;
        readerState_ = std::make_shared<ReaderState>();
        reader_ = std::thread(&RealHidDevice::readLoop, readerState_, weak_from_this(), pump_, handle_, wantedLength_,
                              info().path);
        return Outcome::Opened;
    }

    void logOnce(PlatformLogLevel level, const QString& line)
    {
        // A refused open is tried again every few seconds: its reason is told once, not at every try.
        if (line != lastLogged_) {
            lastLogged_ = line;
            PLATFORM_LOG(level, line);
        }
    }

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
        auto handOn = [&](int got) {
            if (auto self = weakSelf.lock()) {
                pump->post(std::move(self), QByteArray(reinterpret_cast<const char*>(buffer.data()), got));
            }
        };
        while (!state->stop) {
            const int got = hid_read_timeout(handle, buffer.data(), buffer.size(), kReadTimeoutMs);
            if (got < 0) {
                if (state->stop) {
                    return;
                }
                state->lost = true;
                // The node hung up, and hidapi's timed read gives up at the hang-up. The kernel still holds the
                // reports that came before (a device's last answer before it restarts): a plain read of a node
                // whose device has gone never waits; it hands them on one by one and then fails.
                int rest = 0;
                while ((rest = hid_read(handle, buffer.data(), buffer.size())) > 0) {
                    handOn(rest);
                }
                PLATFORM_LOG(PlatformLogLevel::Warn,
                             QStringLiteral("HID read of %1 stopped: the device is gone").arg(path));
                return;
            }
            if (got == 0) {
                if (state->finishing) {
                    return; // gone, and nothing was left to read
                }
                continue; // time-out, or a zero-length report: nothing to hand on
            }
            handOn(got);
            // When that was the last reference the device has closed the handle by now and set
            // `stop`: the loop ends without touching the handle again.
        }
    }

    const QString sysPath_;
    std::shared_ptr<InputReportPump> pump_;
    std::function<void()> openRefused_;
    mutable std::mutex mutex_;
    hid_device* handle_ = nullptr;
    bool removed_ = false;
    int wantedLength_ = 0; // the receive length of the first open; 0 until asked
    QString lastLogged_;
    bool lost_ = false;
    std::shared_ptr<ReaderState> readerState_;
    std::thread reader_;
};

class RealHidManager final : public HidManager, public std::enable_shared_from_this<RealHidManager> {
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
        monitor_->onChanged = [this](const UdevDevice& device) { changed(device); };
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

    void deliverPendingReports(const HidDeviceRef& device) override
    {
        // A record may go with its USB device's removal before its node's own removal was heard: once the node has
        // gone, what its reader still takes from the kernel belongs to what is delivered now.
        for (const auto& [sysPath, listed] : devices_) {
            if (listed == device && !sysfsDeviceExists(sysPath)) {
                listed->finishReading();
            }
        }
        pump_->deliverPendingOf(device);
    }

private:
    void added(const UdevDevice& udevDevice)
    {
        if (udevDevice.devNode.isEmpty()) {
            return;
        }
        if (const auto listed = devices_.find(udevDevice.sysPath); listed != devices_.end()) {
            // Seen by the start enumeration and the monitor alike: listed once. An "add" after udev set the node up
            // is when an open refused before may succeed.
            (void)listed->second->retryOpen();
            return;
        }
        HidDeviceInfo info = readHidrawProperties(udevDevice.sysPath, udevDevice.devNode);
        if (!matches(matching_, info.vendorId, info.productId)) {
            return;
        }
        std::weak_ptr<RealHidManager> weakSelf = weak_from_this();
        auto device = std::make_shared<RealHidDevice>(std::move(info), udevDevice.sysPath, pump_, [weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->scheduleRetry();
            }
        });
        devices_.emplace(udevDevice.sysPath, device);
        if (handlers_.matched) {
            handlers_.matched(device);
        }
    }

    void changed(const UdevDevice& udevDevice)
    {
        if (const auto listed = devices_.find(udevDevice.sysPath); listed != devices_.end()) {
            (void)listed->second->retryOpen();
        }
    }

    // While a listed device waits to be opened, it is tried again every kOpenRetryMs: the session's access may come
    // back without any event (logind gives it when the session becomes the active one). Main thread.
    void scheduleRetry()
    {
        if (retryScheduled_) {
            return;
        }
        retryScheduled_ = true;
        std::weak_ptr<RealHidManager> weakSelf = weak_from_this();
        DispatchQueue::main().after(HidDevice::kOpenRetryMs, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            self->retryScheduled_ = false;
            bool waiting = false;
            // A device that opens may run handlers that change the list: walk a copy.
            const auto listed = self->devices_;
            for (const auto& [sysPath, device] : listed) {
                (void)sysPath;
                if (!device->retryOpen() && device->waitsToOpen()) {
                    waiting = true;
                }
            }
            if (waiting) {
                self->scheduleRetry();
            }
        });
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
    bool retryScheduled_ = false;
};

} // namespace

std::shared_ptr<HidManager> createHidapiHidManager()
{
    return std::make_shared<RealHidManager>();
}

} // namespace platform
