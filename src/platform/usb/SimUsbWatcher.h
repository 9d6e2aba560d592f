#pragma once

#include "platform/core/PendingEvents.h"
#include "platform/core/SimTiming.h"
#include "platform/usb/UsbWatcher.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The simulated USB watcher: tests plug and unplug devices with a full identity.
//
//   auto usb = SimUsbWatcher::create();
//   UsbWatcher::setShared(usb);
//   auto id = usb->plug(info);   // `arrived` runs now when started; returns the arrival id
//   usb->unplug(id);             // `removed` runs now (main thread) or on the main queue
//
// Events reach the handlers in the order they happened, as the system's do: a removal made on
// another thread and not yet reported is reported before a later plug's `arrived`. With a seeded
// timing (setTiming()) they come as a machine's USB stream may: late, in their own order.
//
// Threads: plug() on the main thread; unplug() from any thread.
class SimUsbWatcher final : public UsbWatcher, public std::enable_shared_from_this<SimUsbWatcher> {
public:
    static std::shared_ptr<SimUsbWatcher> create();

    void start(Handlers handlers) override;
    void stop() override;

    // Gives the device a fresh arrival id (the one in `info` is ignored) and returns it.
    std::uint64_t plug(UsbDeviceInfo info);
    void unplug(std::uint64_t arrivalId);
    // Main thread: reports the removals made on other threads that are still on their way.
    void reportPendingRemovals();
    std::vector<UsbDeviceInfo> devices() const;
    bool isStarted() const { return started_; }
    // From now on arrivals and removals come with the seeded timing of `timing` (nullptr: at once).
    void setTiming(std::shared_ptr<SimTiming> timing) { timing_.store(std::move(timing)); }

    // Holds the events from now on, as a USB stream that runs late behind the HID one does: arrivals and
    // removals wait, in their order, until release() hands them on. Main thread.
    void hold() { held_ = true; }
    void release();

    // Told of each plug and unplug the moment it is made, on the thread that made it, whatever the watcher reports
    // and whenever it reports it: what the device does on the wire, for a kernel test bed that shows the simulated
    // devices as the kernel would. `plugged` gets the info with its arrival id.
    struct WireObserver {
        std::function<void(const UsbDeviceInfo&)> plugged;
        std::function<void(const UsbDeviceInfo&)> unplugged;
    };
    void setWireObserver(WireObserver observer);

private:
    SimUsbWatcher() = default;
    void reportArrival(const UsbDeviceInfo& info);
    void reportRemoval(const UsbDeviceInfo& info);
    std::shared_ptr<SimTiming> timing() const { return timing_.load(); }

    struct HeldEvent {
        bool arrived = false;
        UsbDeviceInfo info;
    };

    Handlers handlers_;
    bool started_ = false;
    bool held_ = false;                 // main thread
    std::vector<HeldEvent> heldEvents_; // main thread
    mutable std::mutex mutex_;
    std::vector<UsbDeviceInfo> devices_;
    // Removals made on other threads, not yet reported.
    PendingEvents<UsbDeviceInfo> pendingRemovals_;
    std::uint64_t nextArrivalId_ = 1;
    std::atomic<std::shared_ptr<SimTiming>> timing_;
    WireObserver wireObserver_; // guarded by mutex_
};

} // namespace platform
