#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The HID side of device discovery: tells which HID interfaces of the wanted vendor and
// product ids come and go, and hands on the input reports of the opened ones.
//
// Two backends: the real one (hidapi's hidraw backend for the devices, a udev monitor on the
// "hidraw" subsystem for arrival and removal) and SimHidManager, which tests and the
// development harness drive. Code above cannot tell them apart.
//
// Use:
//   auto manager = HidManager::shared();           // the real one unless a test installed another
//   manager->open({{0x328F, 0x2015}}, handlers);   // present devices reach `matched` during open()
//
// Threads: open(), close(), deliverPendingReports() and the handlers run on the main thread.
// `matched` and `removed` are called while the platform event is handled; `report` is called for
// each input report of an open device, on the main thread, one at a time, in arrival order.
class HidManager {
public:
    struct Matching {
        std::uint32_t vendorId = 0;
        std::uint32_t productId = 0;
    };
    struct Handlers {
        std::function<void(const HidDeviceRef&)> matched;
        std::function<void(const HidDeviceRef&)> removed;
        std::function<void(const HidDeviceRef&, const QByteArray&)> report;
    };

    virtual ~HidManager() = default;

    // Starts discovery for devices matching any entry of `matching` (vendor and product id).
    // Devices already present are reported to `matched` before open() returns. False when the
    // platform cannot watch devices; nothing is ever reported then.
    virtual bool open(const std::vector<Matching>& matching, Handlers handlers) = 0;
    // Stops discovery and closes every device; true when the platform reported success.
    virtual bool close() = 0;
    // Hands `report` now, in their order, the input reports already read from `device` that have not
    // reached it yet (with those of other devices read before them). Reports and removals reach the main
    // thread by separate ways, in no fixed order, and so does the removal of the USB device the interface
    // belongs to: the device layer calls this before it lets a device's record go.
    virtual void deliverPendingReports(const HidDeviceRef& device) = 0;

    // The backend in force for the process: the real one unless setShared() installed another.
    static std::shared_ptr<HidManager> shared();
    static void setShared(std::shared_ptr<HidManager> manager);
    static std::shared_ptr<HidManager> createReal();

    static bool matches(const std::vector<Matching>& matching, std::uint32_t vendorId, std::uint32_t productId);
};

} // namespace platform
