/*
 * Keeps a list of simulated devices and turns plug() and unplug() into watcher events. A change is
 * made in the list under the mutex, shown to the wire observer, and then reported through the
 * seeded timing if one is set, or else directly, with removals from other threads passing through
 * pendingRemovals_ and the main queue. Both routes end in reportArrival() or reportRemoval(),
 * which hold the event back, hand it to the handlers, or drop it when the watcher is not started.
 */
#include "platform/usb/SimUsbWatcher.h"

#include "platform/core/DispatchQueue.h"

#include <utility>

namespace platform {

std::shared_ptr<SimUsbWatcher> SimUsbWatcher::create()
{
    return std::shared_ptr<SimUsbWatcher>(new SimUsbWatcher);
}

void SimUsbWatcher::start(Handlers handlers)
{
    handlers_ = std::move(handlers);
    started_ = true;
    // devices() returns a copy taken under the lock, so a handler may plug or unplug during this
    // loop without disturbing it. Devices plugged before the start are announced here.
    for (const UsbDeviceInfo& info : devices()) {
        if (handlers_.arrived) {
            handlers_.arrived(info);
        }
    }
}

void SimUsbWatcher::stop()
{
    started_ = false;
    handlers_ = {};
}

std::uint64_t SimUsbWatcher::plug(UsbDeviceInfo info)
{
    // What left before this arrival is told first.
    if (DispatchQueue::main().isCurrent()) {
        reportPendingRemovals();
    }
    WireObserver observer;
    {
        // The lock covers the id, the list and the observer copy, and ends before any callback
        // runs: the mutex is not recursive, so a callback that calls devices() under it would
        // deadlock.
        std::lock_guard lock(mutex_);
        info.arrivalId = nextArrivalId_++;
        if (info.sysPath.isEmpty()) {
            // The first device plugged without a path gets id 1 and so "sim-usb-1".
            info.sysPath = QStringLiteral("sim-usb-%1").arg(info.arrivalId);
        }
        devices_.push_back(info);
        observer = wireObserver_;
    }
    if (observer.plugged) {
        observer.plugged(info);
    }
    if (const std::shared_ptr<SimTiming> timing = this->timing()) {
        // A weak pointer, so a delivery still waiting does not keep the watcher alive and does
        // nothing once it is gone.
        std::weak_ptr<SimUsbWatcher> weakSelf = weak_from_this();
        timing->deliver(SimTiming::Stream::Usb, [weakSelf, info] {
            if (auto self = weakSelf.lock()) {
                self->reportArrival(info);
            }
        });
        return info.arrivalId;
    }
    reportArrival(info);
    return info.arrivalId;
}

void SimUsbWatcher::reportArrival(const UsbDeviceInfo& info)
{
    if (held_) {
        heldEvents_.push_back({true, info});
    } else if (started_ && handlers_.arrived) {
        handlers_.arrived(info);
    }
}

void SimUsbWatcher::unplug(std::uint64_t arrivalId)
{
    UsbDeviceInfo removed;
    WireObserver observer;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(devices_.begin(), devices_.end(),
                               [arrivalId](const UsbDeviceInfo& info) { return info.arrivalId == arrivalId; });
        // An unknown id, or one already unplugged, ends here: neither the observer nor the
        // handlers hear of it.
        if (it == devices_.end()) {
            return;
        }
        removed = *it;
        devices_.erase(it);
        observer = wireObserver_;
    }
    if (observer.unplugged) {
        observer.unplugged(removed);
    }
    if (const std::shared_ptr<SimTiming> timing = this->timing()) {
        std::weak_ptr<SimUsbWatcher> weakSelf = weak_from_this();
        timing->deliver(SimTiming::Stream::Usb, [weakSelf, removed] {
            if (auto self = weakSelf.lock()) {
                self->reportRemoval(removed);
            }
        });
        return;
    }
    // Recorded before the hop to the main queue, so a plug() on the main thread in the meantime
    // can report this removal ahead of its own arrival.
    pendingRemovals_.add(removed);
    if (DispatchQueue::main().isCurrent()) {
        reportPendingRemovals();
        return;
    }
    std::weak_ptr<SimUsbWatcher> weakSelf = weak_from_this();
    DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->reportPendingRemovals();
        }
    });
}

void SimUsbWatcher::reportPendingRemovals()
{
    pendingRemovals_.reportAll([this](const UsbDeviceInfo& info) { reportRemoval(info); });
}

void SimUsbWatcher::release()
{
    held_ = false;
    // The list is emptied before the handlers run, so events they cause cannot change the one
    // being walked.
    const std::vector<HeldEvent> events = std::exchange(heldEvents_, {});
    for (const HeldEvent& event : events) {
        // A copy, so the function stays alive while it runs even if it calls stop(), which clears
        // handlers_. started_ is tested for each event, so the rest are then dropped.
        const std::function<void(const UsbDeviceInfo&)> handler = event.arrived ? handlers_.arrived : handlers_.removed;
        if (started_ && handler) {
            handler(event.info);
        }
    }
}

void SimUsbWatcher::reportRemoval(const UsbDeviceInfo& info)
{
    if (held_) {
        heldEvents_.push_back({false, info});
    } else if (started_ && handlers_.removed) {
        handlers_.removed(info);
    }
}

void SimUsbWatcher::setWireObserver(WireObserver observer)
{
    std::lock_guard lock(mutex_);
    wireObserver_ = std::move(observer);
}

std::vector<UsbDeviceInfo> SimUsbWatcher::devices() const
{
    std::lock_guard lock(mutex_);
    return devices_;
}

} // namespace platform
