#include "platform/hid/SimRawHidAccess.h"

#include "platform/core/Clock.h"
#include "platform/core/PlatformLog.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace platform {

namespace {

// Input reports waiting for a raw handle's reads; shared with the device's raw reader, which may outlive the
// handle by the time a report in flight is handed over.
struct RawInbox {
    std::mutex mutex;
    std::deque<QByteArray> reports;
};

class SimRawHidHandle final : public RawHidHandle {
public:
    SimRawHidHandle(SimHidDeviceRef device, std::shared_ptr<Clock> clock)
        : device_(std::move(device)), clock_(std::move(clock))
    {
        std::weak_ptr<RawInbox> inbox = inbox_;
        readerId_ = device_->addRawReader([inbox](const QByteArray& report) {
            if (auto target = inbox.lock()) {
                std::lock_guard lock(target->mutex);
                target->reports.push_back(report);
            }
        });
    }

    ~SimRawHidHandle() override { device_->removeRawReader(readerId_); }
    SimRawHidHandle(const SimRawHidHandle&) = delete;
    SimRawHidHandle& operator=(const SimRawHidHandle&) = delete;

    int write(const std::uint8_t* report, std::size_t length) override
    {
        if (report == nullptr || length == 0) {
            return kFailed;
        }
        const int written = device_->writeRawOutputReport(
            QByteArray(reinterpret_cast<const char*>(report), static_cast<qsizetype>(length)));
        return written < 0 ? kFailed : written;
    }

    int readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs) override
    {
        if (buffer == nullptr || capacity == 0 || isGone()) {
            return kFailed;
        }
        if (const int got = take(buffer, capacity); got > 0) {
            return got;
        }
        clock_->sleepMs(std::max(0, timeoutMs));
        if (isGone()) {
            return kFailed;
        }
        return take(buffer, capacity);
    }

    bool isGone() const override { return device_->isRemoved(); }

private:
    int take(std::uint8_t* buffer, std::size_t capacity)
    {
        std::lock_guard lock(inbox_->mutex);
        if (inbox_->reports.empty()) {
            return 0;
        }
        const QByteArray report = inbox_->reports.front();
        inbox_->reports.pop_front();
        const std::size_t length = std::min(capacity, static_cast<std::size_t>(report.size()));
        std::memcpy(buffer, report.constData(), length);
        return static_cast<int>(length);
    }

    SimHidDeviceRef device_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<RawInbox> inbox_ = std::make_shared<RawInbox>();
    int readerId_ = 0;
};

} // namespace

SimRawHidAccess::SimRawHidAccess(std::shared_ptr<SimHidManager> hid) : hid_(std::move(hid)) {}

std::shared_ptr<SimRawHidAccess> SimRawHidAccess::create(std::shared_ptr<SimHidManager> hid)
{
    return std::shared_ptr<SimRawHidAccess>(new SimRawHidAccess(std::move(hid)));
}

std::vector<HidDeviceInfo> SimRawHidAccess::interfaces(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceInfo> found;
    for (const SimHidDeviceRef& device : hid_->devices()) {
        if (device->info().vendorId == vendorId && device->info().productId == productId) {
            found.push_back(device->info());
        }
    }
    return found;
}

RawHidHandleRef SimRawHidAccess::open(const QString& path)
{
    for (const SimHidDeviceRef& device : hid_->devices()) {
        if (device->info().path == path && !device->isRemoved()) {
            ++openCount_;
            return std::make_shared<SimRawHidHandle>(device, Clock::shared());
        }
    }
    PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("raw HID open of %1 failed: no such device").arg(path));
    return nullptr;
}

} // namespace platform
