#pragma once

#include "devices/core/VXUSBInfo.h"
#include "platform/usb/UsbWatcher.h"

#include <QList>

#include <map>
#include <memory>

// Receives USB discovery events, on the main thread. Both are optional.
class VXUSBToolsDelegate {
public:
    virtual ~VXUSBToolsDelegate() = default;
    virtual void usbDidPlunIn(const VXUSBInfoPtr& info) { (void)info; }
    virtual void usbDidRemove(const VXUSBInfoPtr& info) { (void)info; }
};

// USB discovery for the device manager: every USB device of the system (root hubs excepted),
// with identity, serial number, release, location and speed.
//
// scanwithVID() reports the devices already present at once, then runs the main loop for the
// start spin (0.5 s of the platform clock) so that the HID interfaces already present, which
// HID discovery queues on the main loop, arrive before it returns. Later arrivals and removals
// reach the delegate while the main loop runs.
//
// A device whose location id cannot be worked out is neither listed nor reported. A device
// reported again at a location that is still listed replaces the older entry; the older
// entry's removal then reports nothing.
//
// Tests with a VirtualClock must advance the clock from inside the spin, e.g. with a queued
// task: QMetaObject::invokeMethod(qApp, [&] { clock->advanceMs(500); }, Qt::QueuedConnection).
//
// Threads: main thread only.
class VXUSBTools {
public:
    static inline constexpr std::int64_t kStartSpinMs = 500;

    static VXUSBTools& share();

    explicit VXUSBTools(std::shared_ptr<platform::UsbWatcher> watcher);
    ~VXUSBTools();
    VXUSBTools(const VXUSBTools&) = delete;
    VXUSBTools& operator=(const VXUSBTools&) = delete;

    // Starts discovery for devices of that vendor and product id, or every device when either
    // is 0, and runs the start spin. The delegate is not owned and clears itself before it goes.
    void scanwithVID(std::int64_t vendorId, std::int64_t productId, VXUSBToolsDelegate* delegate);
    // The same without the spin: the caller runs it (spinMainLoop(kStartSpinMs)) where no lock
    // is held, as the device manager's start does once the manager is in the context.
    void startScan(std::int64_t vendorId, std::int64_t productId, VXUSBToolsDelegate* delegate);
    VXUSBToolsDelegate* delegate() const { return delegate_; }
    void setDelegate(VXUSBToolsDelegate* delegate) { delegate_ = delegate; }

    // The devices present now, at most one per location id, in arrival order.
    const QList<VXUSBInfoPtr>& arrayDevices() const { return arrayDevices_; }

    // Runs the main loop for `delayMs` of the platform clock (nothing when called off the main
    // thread or without an application).
    static void spinMainLoop(std::int64_t delayMs);

private:
    void usbDeviceAdded(const platform::UsbDeviceInfo& info);
    void usbDeviceNotification(const platform::UsbDeviceInfo& info);

    std::shared_ptr<platform::UsbWatcher> watcher_;
    VXUSBToolsDelegate* delegate_ = nullptr;
    std::int64_t vendorFilter_ = 0;
    std::int64_t productFilter_ = 0;
    QList<VXUSBInfoPtr> arrayDevices_;
    // Arrival id -> the info created for that appearance, until its removal is handled.
    std::map<std::uint64_t, VXUSBInfoPtr> byArrival_;
};
