#include "devices/core/VXUSBTools.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

VXUSBTools& VXUSBTools::share()
{
    return *platform::AppContext::current().get<VXUSBTools>(
        [] { return std::make_shared<VXUSBTools>(platform::UsbWatcher::shared()); });
}

VXUSBTools::VXUSBTools(std::shared_ptr<platform::UsbWatcher> watcher) : watcher_(std::move(watcher)) {}

VXUSBTools::~VXUSBTools()
{
    delegate_ = nullptr;
    if (watcher_) {
        watcher_->stop();
    }
}

void VXUSBTools::scanwithVID(std::int64_t vendorId, std::int64_t productId, VXUSBToolsDelegate* delegate)
{
    startScan(vendorId, productId, delegate);
    if (watcher_) {
        spinMainLoop(kStartSpinMs);
    }
}

void VXUSBTools::startScan(std::int64_t vendorId, std::int64_t productId, VXUSBToolsDelegate* delegate)
{
    arrayDevices_.clear();
    byArrival_.clear();
    delegate_ = delegate;
    vendorFilter_ = vendorId != 0 && productId != 0 ? vendorId : 0;
    productFilter_ = vendorId != 0 && productId != 0 ? productId : 0;
    if (!watcher_) {
        return;
    }
    watcher_->start({[this](const platform::UsbDeviceInfo& info) { usbDeviceAdded(info); },
                     [this](const platform::UsbDeviceInfo& info) { usbDeviceNotification(info); }});
}

void VXUSBTools::spinMainLoop(std::int64_t delayMs)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || !platform::DispatchQueue::main().isCurrent()) {
        return;
    }
    QEventLoop loop;
    auto done = std::make_shared<bool>(false);
    // The loop may also end early (the application quits); the timer then finds no loop.
    QPointer<QEventLoop> target(&loop);
    const auto timer = platform::Clock::instance().schedule(delayMs, [done, target] {
        *done = true;
        if (target) {
            target->quit();
        }
    });
    if (!*done) {
        loop.exec();
    }
    platform::Clock::instance().cancel(timer);
}

void VXUSBTools::usbDeviceAdded(const platform::UsbDeviceInfo& info)
{
    if (vendorFilter_ != 0 && (info.vendorId != vendorFilter_ || info.productId != productFilter_)) {
        return;
    }
    if (!info.locationId) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                     QStringLiteral("USB device %1:%2 at %3 has no location id: ignored")
                         .arg(info.vendorId, 4, 16, QLatin1Char('0'))
                         .arg(info.productId, 4, 16, QLatin1Char('0'))
                         .arg(info.sysPath));
        return;
    }
    auto usbInfo = std::make_shared<VXUSBInfo>();
    usbInfo->vendorID = info.vendorId;
    usbInfo->productID = info.productId;
    usbInfo->bcdDevice = info.bcdDevice;
    usbInfo->serialNumber = info.serialNumber;
    usbInfo->locationID = *info.locationId;
    usbInfo->deviceName = info.deviceName;
    usbInfo->USB_3_0_State = info.runsAtOtherThanHighSpeed();
    usbInfo->arrivalId = info.arrivalId;
    usbInfo->usbDeviceNumber = info.usbDeviceNumber;

    for (qsizetype index = 0; index < arrayDevices_.size(); ++index) {
        if (arrayDevices_[index]->locationID == usbInfo->locationID) {
            arrayDevices_.removeAt(index);
            break;
        }
    }
    arrayDevices_.append(usbInfo);
    byArrival_[info.arrivalId] = usbInfo;
    if (delegate_ != nullptr) {
        delegate_->usbDidPlunIn(usbInfo);
    }
}

void VXUSBTools::usbDeviceNotification(const platform::UsbDeviceInfo& info)
{
    auto it = byArrival_.find(info.arrivalId);
    if (it == byArrival_.end()) {
        return;
    }
    VXUSBInfoPtr usbInfo = it->second;
    byArrival_.erase(it);
    const qsizetype index = arrayDevices_.indexOf(usbInfo);
    if (index < 0) {
        return; // replaced by a later device at the same location: nothing to report
    }
    arrayDevices_.removeAt(index);
    if (delegate_ != nullptr) {
        delegate_->usbDidRemove(usbInfo);
    }
}
