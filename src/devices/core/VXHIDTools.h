#pragma once

#include "platform/hid/HidManager.h"

#include <QByteArray>
#include <QList>
#include <QVariantMap>

#include <memory>
#include <vector>

// Receives HID discovery events. All three run on the main thread.
class VXHIDToolsDelegate {
public:
    virtual ~VXHIDToolsDelegate() = default;
    virtual void usbHidDidMatch(const platform::HidDeviceRef& device) = 0;
    virtual void usbHidDidRemove(const platform::HidDeviceRef& device) = 0;
    virtual void usbHidDidReport(const platform::HidDeviceRef& device, const QByteArray& data) = 0;
};

// HID discovery for the device manager: reports matching HID interfaces as they arrive and
// leave, and every input report of the opened ones.
//
// Arrivals and removals reach the delegate on a later turn of the main loop, never inside the
// platform event; input reports reach it on the main thread, one at a time, in arrival order
// (the report bytes exactly as read, report id first). Reports and removals come by separate
// ways, in no fixed order: before the delegate lets a device go it takes what the device said
// last with deliverPendingReports().
//
// The application uses share() (its context's), which runs on HidManager::shared(); tests construct their own
// instance on a simulated backend.
//
// Threads: main thread only.
class VXHIDTools {
public:
    static VXHIDTools& share();

    explicit VXHIDTools(std::shared_ptr<platform::HidManager> manager);
    ~VXHIDTools();
    VXHIDTools(const VXHIDTools&) = delete;
    VXHIDTools& operator=(const VXHIDTools&) = delete;

    // The delegate is not owned; the delegate clears itself (setDelegate(nullptr)) before it goes.
    VXHIDToolsDelegate* delegate() const;
    void setDelegate(VXHIDToolsDelegate* delegate);

    // Starts discovery for the given vendor and product ids. False when the platform cannot watch
    // HID devices (logged); nothing is reported then.
    bool open(const std::vector<platform::HidManager::Matching>& matching);
    // The same for maps, each with the numbers "VendorID" and "ProductID"; a map without both
    // (or with one that is no number) is left out, with a log line.
    bool open(const QList<QVariantMap>& matching);
    bool close();
    // Hands the delegate now (usbHidDidReport), in their order, the input reports already read from
    // `device` that have not reached it yet.
    void deliverPendingReports(const platform::HidDeviceRef& device);

    std::shared_ptr<platform::HidManager> managerRef() const { return manager_; }

private:
    struct State {
        VXHIDToolsDelegate* delegate = nullptr;
    };

    std::shared_ptr<platform::HidManager> manager_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
