#include "platform/hid/SimHidManager.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <algorithm>

namespace platform {

thread_local int SimHidDevice::repliesInAnswer_ = 0;

SimHidDevice::SimHidDevice(HidDeviceInfo info, std::shared_ptr<InputReportPump> pump,
                           std::weak_ptr<SimHidManager> manager)
    : HidDevice(std::move(info)), pump_(std::move(pump)), manager_(std::move(manager))
{
}

bool SimHidDevice::open(int receiveLength)
{
    std::lock_guard lock(mutex_);
    if (removed_ || openFails_) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("HID open refused: %1").arg(info().path));
        return false;
    }
    open_ = true;
    receiveLength_ = std::max(0, receiveLength);
    ++openCount_;
    return true;
}

bool SimHidDevice::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool SimHidDevice::isRemoved() const
{
    std::lock_guard lock(mutex_);
    return removed_;
}

int SimHidDevice::writeOutputReport(const QByteArray& report)
{
    return write(HidReportKind::Output, report);
}

int SimHidDevice::sendFeatureReport(const QByteArray& report)
{
    return write(HidReportKind::Feature, report);
}

int SimHidDevice::writeRawOutputReport(const QByteArray& report)
{
    return write(HidReportKind::Output, report, true);
}

int SimHidDevice::write(HidReportKind kind, const QByteArray& report, bool throughRawHandle)
{
    if (report.isEmpty()) {
        return -1;
    }
    HidWriteRecord record;
    WriteHook hook;
    {
        std::lock_guard lock(mutex_);
        if ((!open_ && !throughRawHandle) || removed_) {
            return -1; // no platform handle: nothing reaches the wire
        }
        record.path = info().path;
        record.kind = kind;
        record.bytes = report;
        record.timeMs = Clock::instance().nowMs();
        if (allWritesFail_) {
            record.accepted = false;
        } else if (failWriteCountdown_ > 0) {
            --failWriteCountdown_;
            record.accepted = failWriteCountdown_ != 0;
        }
        writes_.push_back(record);
        hook = hook_;
    }
    if (auto manager = manager_.lock()) {
        manager->recordWrite(record);
    }
    if (hook) {
        answer(hook, record);
    }
    return record.accepted ? static_cast<int>(report.size()) : -1;
}

std::shared_ptr<SimTiming> SimHidDevice::timing() const
{
    const auto manager = manager_.lock();
    return manager ? manager->timing() : nullptr;
}

void SimHidDevice::answer(const WriteHook& hook, const HidWriteRecord& record)
{
    const std::shared_ptr<SimTiming> timing = this->timing();
    // Only a worker's writes: the main thread cannot be held against itself.
    if (!timing || DispatchQueue::main().isCurrent()) {
        hook(record);
        return;
    }
    // What the device said before comes before it takes this request.
    timing->releaseHeldReplies();
    timing->beginAnswer();
    const int repliesBefore = repliesInAnswer_;
    hook(record);
    const bool answered = repliesInAnswer_ != repliesBefore;
    std::weak_ptr<SimHidDevice> weakSelf = self_;
    timing->endAnswer(answered, isRemoved(), [weakSelf] {
        const auto self = weakSelf.lock();
        return !self || self->removalReported_.load();
    });
}

QByteArray SimHidDevice::getFeatureReport(std::uint8_t reportId, int length)
{
    FeatureSource source;
    {
        std::lock_guard lock(mutex_);
        if (!open_ || removed_ || length <= 0) {
            return {};
        }
        source = featureSource_;
    }
    if (!source) {
        return {};
    }
    QByteArray reply = source(reportId, length);
    if (reply.size() > length) {
        reply.truncate(length);
    }
    return reply;
}

bool SimHidDevice::injectInputReport(const QByteArray& report)
{
    const std::shared_ptr<SimTiming> timing = this->timing();
    if (timing && !DispatchQueue::main().isCurrent()) {
        if (timing->isAnswering()) {
            ++repliesInAnswer_;
            {
                std::lock_guard lock(mutex_);
                if (removed_ || report.isEmpty() || (!open_ && rawReaders_.empty())) {
                    return false;
                }
            }
            std::weak_ptr<SimHidDevice> weakSelf = self_;
            if (timing->holdReply(this, [weakSelf, report] {
                    if (const auto self = weakSelf.lock()) {
                        (void)self->deliverInputReport(report); // a device that left meanwhile took it along
                    }
                })) {
                return true;
            }
        }
        timing->maybeHoldMainLoop();
    }
    return deliverInputReport(report);
}

bool SimHidDevice::deliverInputReport(const QByteArray& report)
{
    bool posted = false;
    std::vector<RawReader> rawReaders;
    {
        std::lock_guard lock(mutex_);
        if (removed_ || report.isEmpty()) {
            return false;
        }
        // Queued under the lock that marks the device removed: a report read before the device left
        // waits on the main thread's way before its removal can be told, as a real backend's reader
        // hands on what it read before the node's removal is reported. Otherwise a removal handled
        // between the look and the queueing would find nothing of the device's last words to deliver.
        if (open_ && receiveLength_ > 0) {
            pump_->post(self_.lock(), report.left(receiveLength_));
            posted = true;
        }
        for (const auto& [id, reader] : rawReaders_) {
            rawReaders.push_back(reader);
        }
    }
    for (const RawReader& reader : rawReaders) {
        reader(report);
    }
    return posted || !rawReaders.empty();
}

int SimHidDevice::addRawReader(RawReader reader)
{
    std::lock_guard lock(mutex_);
    const int id = nextRawReaderId_++;
    rawReaders_.emplace(id, std::move(reader));
    return id;
}

void SimHidDevice::removeRawReader(int id)
{
    RawReader removed; // released outside the lock: it may hold the last reference to its handle's queue
    std::lock_guard lock(mutex_);
    if (auto found = rawReaders_.find(id); found != rawReaders_.end()) {
        removed = std::move(found->second);
        rawReaders_.erase(found);
    }
}

void SimHidDevice::setOpenFails(bool fails)
{
    std::lock_guard lock(mutex_);
    openFails_ = fails;
}

void SimHidDevice::failWrite(int n)
{
    std::lock_guard lock(mutex_);
    failWriteCountdown_ = std::max(0, n);
}

void SimHidDevice::setAllWritesFail(bool fail)
{
    std::lock_guard lock(mutex_);
    allWritesFail_ = fail;
}

void SimHidDevice::setWriteHook(WriteHook hook)
{
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

void SimHidDevice::setFeatureSource(FeatureSource source)
{
    std::lock_guard lock(mutex_);
    featureSource_ = std::move(source);
}

std::vector<HidWriteRecord> SimHidDevice::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimHidDevice::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

int SimHidDevice::receiveLength() const
{
    std::lock_guard lock(mutex_);
    return receiveLength_;
}

int SimHidDevice::openCount() const
{
    std::lock_guard lock(mutex_);
    return openCount_;
}

bool SimHidDevice::markRemoved()
{
    std::lock_guard lock(mutex_);
    const bool wasPresent = !removed_;
    removed_ = true;
    open_ = false;
    return wasPresent;
}

SimHidManager::SimHidManager() : pump_(InputReportPump::create()) {}

std::shared_ptr<SimHidManager> SimHidManager::create()
{
    return std::shared_ptr<SimHidManager>(new SimHidManager);
}

bool SimHidManager::open(const std::vector<Matching>& matching, Handlers handlers)
{
    if (openFails_) {
        PLATFORM_LOG(PlatformLogLevel::Error, QStringLiteral("HID manager could not be opened"));
        return false;
    }
    matching_ = matching;
    handlers_ = std::move(handlers);
    pump_->setHandler(handlers_.report);
    open_ = true;
    for (const SimHidDeviceRef& device : devices()) {
        if (matches(matching_, device->info().vendorId, device->info().productId) && handlers_.matched) {
            handlers_.matched(device);
        }
    }
    return true;
}

bool SimHidManager::close()
{
    open_ = false;
    pump_->setHandler({});
    pump_->clear();
    return true;
}

SimHidDeviceRef SimHidManager::plug(const HidDeviceInfo& info)
{
    // What left before this arrival is told first.
    if (DispatchQueue::main().isCurrent()) {
        reportPendingRemovals();
    }
    SimHidDeviceRef device(new SimHidDevice(info, pump_, weak_from_this()));
    device->self_ = device;
    WireObserver observer;
    {
        std::lock_guard lock(mutex_);
        devices_.push_back(device);
        observer = wireObserver_;
    }
    if (observer.plugged) {
        observer.plugged(device);
    }
    if (const std::shared_ptr<SimTiming> timing = this->timing()) {
        std::weak_ptr<SimHidManager> weakSelf = weak_from_this();
        timing->deliver(SimTiming::Stream::Hid, [weakSelf, device] {
            if (auto self = weakSelf.lock()) {
                self->reportArrival(device);
            }
        });
        return device;
    }
    reportArrival(device);
    return device;
}

void SimHidManager::reportArrival(const SimHidDeviceRef& device)
{
    if (open_ && matches(matching_, device->info().vendorId, device->info().productId) && handlers_.matched) {
        handlers_.matched(device);
    }
}

void SimHidManager::unplug(const SimHidDeviceRef& device)
{
    const std::shared_ptr<SimTiming> timing = this->timing();
    if (device && timing) {
        timing->releaseHeldRepliesOf(device.get()); // it answered before it left
    }
    if (!device || !device->markRemoved()) {
        return;
    }
    WireObserver observer;
    {
        std::lock_guard lock(mutex_);
        devices_.erase(std::remove(devices_.begin(), devices_.end(), device), devices_.end());
        observer = wireObserver_;
    }
    if (observer.unplugged) {
        observer.unplugged(device);
    }
    if (timing) {
        std::weak_ptr<SimHidManager> weakSelf = weak_from_this();
        timing->deliver(SimTiming::Stream::Hid, [weakSelf, device] {
            if (auto self = weakSelf.lock()) {
                self->reportRemoval(device);
            }
        });
        return;
    }
    pendingRemovals_.add(device);
    if (DispatchQueue::main().isCurrent()) {
        reportPendingRemovals();
        return;
    }
    // Removal events, like every discovery event, are handled on the main thread.
    std::weak_ptr<SimHidManager> weakSelf = weak_from_this();
    DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->reportPendingRemovals();
        }
    });
}

void SimHidManager::reportPendingRemovals()
{
    pendingRemovals_.reportAll([this](const SimHidDeviceRef& device) { reportRemoval(device); });
}

void SimHidManager::reportRemoval(const SimHidDeviceRef& device)
{
    if (open_ && matches(matching_, device->info().vendorId, device->info().productId) && handlers_.removed) {
        handlers_.removed(device);
    }
    device->removalReported_ = true;
}

void SimHidManager::setWireObserver(WireObserver observer)
{
    std::lock_guard lock(mutex_);
    wireObserver_ = std::move(observer);
}

std::vector<SimHidDeviceRef> SimHidManager::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

std::vector<HidWriteRecord> SimHidManager::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimHidManager::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

void SimHidManager::recordWrite(const HidWriteRecord& record)
{
    std::lock_guard lock(mutex_);
    writes_.push_back(record);
}

} // namespace platform
