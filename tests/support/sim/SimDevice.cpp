#include "support/sim/SimDevice.h"

#include "platform/core/DispatchQueue.h"

#include <thread>

namespace sim {

namespace {

// The number the simulated bus gives a device at each plug, as a bus gives a new one at each enumeration
// (1 to 127, taken in turn).
std::uint32_t nextUsbDeviceNumber()
{
    constexpr std::uint32_t kNumbers = 127;
    static std::atomic<std::uint32_t> plugs{0};
    return plugs.fetch_add(1) % kNumbers + 1;
}

} // namespace

SimDevice::SimDevice(std::shared_ptr<platform::SimHidManager> hid, std::shared_ptr<platform::SimUsbWatcher> usb,
                     SimIdentity identity)
    : hidBackend_(std::move(hid)), usbBackend_(std::move(usb)), identity_(std::move(identity))
{
}

SimDevice::~SimDevice()
{
    stopAnswering();
    std::lock_guard lock(mutex_);
    for (const auto& handle : interfaces_) {
        handle->setWriteHook({});
    }
}

void SimDevice::stopAnswering()
{
    // Write hooks hold a weak reference, locked for the whole of handleWrite: once the last one lets go, no write
    // reaches this object any more (later writes are recorded by the backend only).
    std::weak_ptr<bool> inUse;
    {
        std::lock_guard lock(mutex_);
        inUse = alive_;
        alive_.reset();
    }
    while (!inUse.expired()) {
        std::this_thread::yield();
    }
}

void SimDevice::plug(PlugOrder order)
{
    std::lock_guard plugging(plugging_);
    if (plugged_.exchange(true)) {
        return;
    }
    answers_ = Answers::Normal;
    {
        std::lock_guard lock(mutex_);
        leaveAfter_ = {};
    }
    // A device that left from another thread (a restart in a write hook) has left both backends
    // before it comes back: the system tells every removal before the return.
    if (platform::DispatchQueue::main().isCurrent()) {
        if (hidBackend_) hidBackend_->reportPendingRemovals();
        if (usbBackend_) usbBackend_->reportPendingRemovals();
    }
    // The USB device and its interfaces name this appearance alike.
    const std::uint32_t usbDeviceNumber = identity_.hasUsbDevice ? nextUsbDeviceNumber() : 0;
    auto plugUsb = [this, usbDeviceNumber] {
        if (!identity_.hasUsbDevice || !usbBackend_) {
            return;
        }
        platform::UsbDeviceInfo info;
        info.vendorId = identity_.vendorId;
        info.productId = identity_.productId;
        info.bcdDevice = identity_.release;
        info.serialNumber = identity_.serialNumber;
        info.locationId = identity_.locationId;
        info.speed = identity_.speed;
        info.deviceName = identity_.productName;
        info.usbDeviceNumber = usbDeviceNumber;
        usbArrivalId_ = usbBackend_->plug(info);
    };
    auto plugHid = [this, usbDeviceNumber] {
        if (!hidBackend_) {
            return;
        }
        for (std::size_t index = 0; index < identity_.interfaces.size(); ++index) {
            const SimInterface& interface = identity_.interfaces[index];
            platform::HidDeviceInfo info;
            info.path = QStringLiteral("sim-hid-%1-%2-%3")
                            .arg(identity_.productId, 4, 16, QLatin1Char('0'))
                            .arg(identity_.locationId.value_or(0), 8, 16, QLatin1Char('0'))
                            .arg(interface.interfaceNumber);
            info.vendorId = identity_.vendorId;
            info.productId = identity_.productId;
            info.releaseNumber = identity_.release;
            info.serialNumber = identity_.serialNumber;
            info.productName = identity_.productName;
            info.interfaceNumber = interface.interfaceNumber;
            info.maxInputReportSize = interface.maxInputReportSize;
            info.locationId = identity_.locationId.value_or(0);
            info.usbDeviceNumber = usbDeviceNumber;
            info.usagePage = interface.usagePage;
            info.usage = interface.usage;
            // Discovery hands new interfaces to the device layer on a later turn of the main
            // loop, so the hook is in place before anything can open or write.
            std::weak_ptr<bool> alive = alive_;
            const int interfaceIndex = static_cast<int>(index);
            auto handle = hidBackend_->plug(info);
            handle->setWriteHook([this, alive, interfaceIndex](const platform::HidWriteRecord& write) {
                if (const auto held = alive.lock()) {
                    handleWrite(interfaceIndex, write);
                }
            });
            std::lock_guard lock(mutex_);
            interfaces_.push_back(handle);
        }
    };
    if (order == PlugOrder::UsbFirst) {
        plugUsb();
        plugHid();
    } else {
        plugHid();
        plugUsb();
    }
}

void SimDevice::unplug(PlugOrder order)
{
    std::lock_guard plugging(plugging_);
    if (!plugged_.exchange(false)) {
        return;
    }
    auto unplugHid = [this] {
        std::vector<platform::SimHidDeviceRef> handles;
        {
            std::lock_guard lock(mutex_);
            handles.swap(interfaces_);
        }
        for (const auto& handle : handles) {
            hidBackend_->unplug(handle);
        }
    };
    auto unplugUsb = [this] {
        const std::uint64_t arrivalId = usbArrivalId_.exchange(0);
        if (arrivalId != 0 && usbBackend_) {
            usbBackend_->unplug(arrivalId);
        }
    };
    if (order == PlugOrder::HidFirst) {
        unplugHid();
        unplugUsb();
    } else {
        unplugUsb();
        unplugHid();
    }
}

platform::SimHidDeviceRef SimDevice::hid(int index) const
{
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<std::size_t>(index) >= interfaces_.size()) {
        return nullptr;
    }
    return interfaces_[static_cast<std::size_t>(index)];
}

void SimDevice::respond(std::uint8_t reportId, std::uint8_t group, std::uint8_t command, Responder responder)
{
    std::lock_guard lock(mutex_);
    responders_[Key{reportId, group, command}] = std::move(responder);
}

void SimDevice::leaveAfterReply(std::function<bool(const QByteArray& reply)> matches, ReplyDelivery delivery)
{
    std::lock_guard lock(mutex_);
    leaveAfter_ = std::move(matches);
    leaveAfterDelivery_ = delivery;
}

std::optional<SimDevice::ReplyDelivery> SimDevice::leavesAfter(const QByteArray& reply)
{
    std::lock_guard lock(mutex_);
    if (!leaveAfter_ || !leaveAfter_(reply)) {
        return std::nullopt;
    }
    leaveAfter_ = {};
    return leaveAfterDelivery_;
}

void SimDevice::setFallbackResponder(Responder responder)
{
    std::lock_guard lock(mutex_);
    fallback_ = std::move(responder);
}

bool SimDevice::sendInputReport(const QByteArray& report, int index)
{
    auto handle = hid(index);
    return handle && handle->injectInputReport(report);
}

std::vector<platform::HidWriteRecord> SimDevice::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimDevice::clearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

SimDevice::Key SimDevice::keyOf(const SimRequest& request) const
{
    auto byteAt = [&](int index) -> std::uint8_t {
        return index < request.bytes.size() ? static_cast<std::uint8_t>(request.bytes[index]) : 0;
    };
    return Key{byteAt(0), byteAt(1), byteAt(2)};
}

void SimDevice::handleWrite(int index, const platform::HidWriteRecord& write)
{
    SimRequest request{write.kind, write.bytes, index};
    Responder responder;
    platform::SimHidDeviceRef handle;
    {
        std::lock_guard lock(mutex_);
        writes_.push_back(write);
        if (!write.accepted) {
            return; // the write failed on the wire: the device never saw it
        }
        if (index >= 0 && static_cast<std::size_t>(index) < interfaces_.size()) {
            handle = interfaces_[static_cast<std::size_t>(index)];
        }
    }
    // The device's own overrides are asked before observe(), which may be where the answer waits while the
    // device is destroyed: once a derived simulator's destruction has begun, its overrides are not called.
    const Key key = keyOf(request);
    observe(request);
    {
        std::lock_guard lock(mutex_);
        auto it = responders_.find(key);
        responder = it != responders_.end() ? it->second : fallback_;
    }
    if (!responder || !handle || answers_ == Answers::Silent) {
        return;
    }
    for (const QByteArray& reply : responder(request)) {
        if (answers_ == Answers::Garbage) {
            // As long as the reply, but no report the family knows: every byte inverted.
            QByteArray nonsense = reply;
            for (char& byte : nonsense) {
                byte = static_cast<char>(~static_cast<unsigned char>(byte));
            }
            handle->injectInputReport(nonsense);
            replySent(reply);
        } else {
            const std::optional<ReplyDelivery> leaving = leavesAfter(reply);
            if (leaving == ReplyDelivery::HeldBehindTheRemoval && hidBackend_) {
                hidBackend_->holdInputReports();
            }
            handle->injectInputReport(reply);
            replySent(reply);
            if (leaving) {
                unplug();
                // The reply's delivery was queued first, then each backend's removal; the HID removal
                // reaches the device layer through one more turn of the main queue.
                for (int turn = 0; turn < 2 && !platform::DispatchQueue::main().isCurrent(); ++turn) {
                    platform::DispatchQueue::main().sync([] {});
                }
            }
        }
    }
}

} // namespace sim
