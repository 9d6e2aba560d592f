#pragma once

#include "platform/usb/UsbDeviceInfo.h"

#include <functional>
#include <memory>

namespace platform {

// Watches every USB device of the system (root hubs excepted): which are present, which
// arrive, which leave.
//
// Two backends: the real one (libudev enumeration and a monitor on "usb"/"usb_device", read
// through a QSocketNotifier on the main thread) and SimUsbWatcher for tests. Code above cannot
// tell them apart.
//
// Threads: start(), stop() and both handlers run on the main thread. Devices already present
// reach `arrived` during start(); later events while the main loop runs.
class UsbWatcher {
public:
    struct Handlers {
        std::function<void(const UsbDeviceInfo&)> arrived;
        std::function<void(const UsbDeviceInfo&)> removed;
    };

    virtual ~UsbWatcher() = default;

    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;

    static std::shared_ptr<UsbWatcher> shared();
    static void setShared(std::shared_ptr<UsbWatcher> watcher);
    static std::shared_ptr<UsbWatcher> createReal();
};

} // namespace platform
