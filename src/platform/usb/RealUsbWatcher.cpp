#include "platform/usb/UsbWatcher.h"

#include "platform/sysfs/UdevMonitor.h"
#include "platform/sysfs/UsbLocation.h"
#include "platform/usb/UsbDeviceProperties.h"

#include <map>

namespace platform {

namespace {

class RealUsbWatcher final : public UsbWatcher {
public:
    void start(Handlers handlers) override
    {
        stop();
        handlers_ = std::move(handlers);
        monitor_ = std::make_unique<UdevMonitor>(QStringLiteral("usb"), QStringLiteral("usb_device"));
        monitor_->onAdded = [this](const UdevDevice& device) { added(device); };
        monitor_->onRemoved = [this](const UdevDevice& device) { removed(device); };
        for (const UdevDevice& device : monitor_->start()) {
            added(device);
        }
    }

    void stop() override
    {
        monitor_.reset();
        present_.clear();
        handlers_ = {};
    }

private:
    void added(const UdevDevice& device)
    {
        // Root hubs are USB devices to the kernel, never to the application.
        if (sysfs::isRootHubName(device.sysName) || present_.count(device.sysPath) != 0) {
            return;
        }
        UsbDeviceInfo info = readUsbDeviceProperties(device.sysPath);
        info.sysPath = device.sysPath;
        // An event handled late may find another appearance of the device in sysfs (it restarted
        // meanwhile): the event's own number says which one it announces.
        if (device.usbDeviceNumber != 0) {
            info.usbDeviceNumber = device.usbDeviceNumber;
        }
        info.arrivalId = nextArrivalId_++;
        present_.emplace(device.sysPath, info);
        if (handlers_.arrived) {
            handlers_.arrived(info);
        }
    }

    void removed(const UdevDevice& device)
    {
        auto it = present_.find(device.sysPath);
        if (it == present_.end()) {
            return;
        }
        const UsbDeviceInfo info = it->second; // the device's files are gone: report what was read
        present_.erase(it);
        if (handlers_.removed) {
            handlers_.removed(info);
        }
    }

    Handlers handlers_;
    std::unique_ptr<UdevMonitor> monitor_;
    std::map<QString, UsbDeviceInfo> present_;
    std::uint64_t nextArrivalId_ = 1;
};

} // namespace

std::shared_ptr<UsbWatcher> UsbWatcher::createReal()
{
    return std::make_shared<RealUsbWatcher>();
}

} // namespace platform
