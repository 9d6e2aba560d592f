#pragma once

#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/EventLoop.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace sim {

// A family simulator plugged into fresh simulated backends, with a device record of the family
// attached to its first HID interface and its input reports routed to the record's
// receiveData(), as the device manager would do:
//
//   sim::FamilyRig<sim::SimWebcam, VXWSeriesDevice> rig(21);     // device type 21
//   rig.record->writeToGetBrightness();
//   EXPECT_EQ(rig.written().at(0), ...);
//   rig.waitForReports(1);                                       // replies reach the delegate
//
// Threads: build and destroy it on the main thread.
template <class Simulator, class Record>
class FamilyRig {
public:
    explicit FamilyRig(std::uint64_t deviceType = 0, int receiveLength = 32)
        : hid(platform::SimHidManager::create()), usb(platform::SimUsbWatcher::create())
    {
        device = std::make_unique<Simulator>(hid, usb);
        const auto& identity = device->identity();
        platform::HidManager::Handlers handlers;
        handlers.matched = [](const platform::HidDeviceRef&) {};
        handlers.removed = [](const platform::HidDeviceRef&) {};
        handlers.report = [this](const platform::HidDeviceRef& handle, const QByteArray& report) {
            if (record && record->isEqualDeviceRef(handle)) record->receiveData(report);
        };
        hid->open({{identity.vendorId, identity.productId}}, handlers);
        device->plug();
        record = std::make_shared<Record>();
        record->setDeviceType(deviceType);
        record->setupDeviceRef(device->hid(0), receiveLength);
    }

    ~FamilyRig()
    {
        record.reset();
        device.reset();
        hid->close();
    }

    // The bytes of every write so far, in order.
    std::vector<QByteArray> written() const
    {
        std::vector<QByteArray> out;
        for (const auto& write : device->writes()) out.push_back(write.bytes);
        return out;
    }

    std::shared_ptr<platform::SimHidManager> hid;
    std::shared_ptr<platform::SimUsbWatcher> usb;
    std::unique_ptr<Simulator> device;
    std::shared_ptr<Record> record;
};

} // namespace sim
