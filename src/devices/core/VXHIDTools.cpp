#include "devices/core/VXHIDTools.h"

#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

VXHIDTools& VXHIDTools::share()
{
    return *platform::AppContext::current().get<VXHIDTools>(
        [] { return std::make_shared<VXHIDTools>(platform::HidManager::shared()); });
}

VXHIDTools::VXHIDTools(std::shared_ptr<platform::HidManager> manager) : manager_(std::move(manager)) {}

VXHIDTools::~VXHIDTools()
{
    state_->delegate = nullptr;
    if (manager_) {
        manager_->close();
    }
}

VXHIDToolsDelegate* VXHIDTools::delegate() const
{
    return state_->delegate;
}

void VXHIDTools::setDelegate(VXHIDToolsDelegate* delegate)
{
    state_->delegate = delegate;
}

bool VXHIDTools::open(const QList<QVariantMap>& matching)
{
    std::vector<platform::HidManager::Matching> entries;
    entries.reserve(static_cast<std::size_t>(matching.size()));
    for (const QVariantMap& map : matching) {
        bool vendorRead = false;
        bool productRead = false;
        const std::uint32_t vendorId = map.value(QStringLiteral("VendorID")).toUInt(&vendorRead);
        const std::uint32_t productId = map.value(QStringLiteral("ProductID")).toUInt(&productRead);
        if (!vendorRead || !productRead) {
            PLATFORM_LOG(platform::PlatformLogLevel::Error,
                         QStringLiteral("HID matching entry without a numeric VendorID and ProductID left out"));
            continue;
        }
        entries.push_back({vendorId, productId});
    }
    return open(entries);
}

bool VXHIDTools::open(const std::vector<platform::HidManager::Matching>& entries)
{
    if (!manager_) {
        return false;
    }

    std::weak_ptr<State> weakState = state_;
    platform::HidManager::Handlers handlers;
    // Arrival and removal are handed on from a fresh main-queue task, so the device layer never
    // runs inside the platform's event handling.
    const auto onMainQueue = [weakState](void (VXHIDToolsDelegate::*event)(const platform::HidDeviceRef&)) {
        return [weakState, event](const platform::HidDeviceRef& device) {
            platform::DispatchQueue::main().async([weakState, event, device] {
                auto state = weakState.lock();
                if (state && state->delegate != nullptr) {
                    (state->delegate->*event)(device);
                }
            });
        };
    };
    handlers.matched = onMainQueue(&VXHIDToolsDelegate::usbHidDidMatch);
    handlers.removed = onMainQueue(&VXHIDToolsDelegate::usbHidDidRemove);
    handlers.report = [weakState](const platform::HidDeviceRef& device, const QByteArray& data) {
        auto state = weakState.lock();
        if (state && state->delegate != nullptr) {
            state->delegate->usbHidDidReport(device, data);
        }
    };
    if (!manager_->open(entries, std::move(handlers))) {
        PLATFORM_LOG(platform::PlatformLogLevel::Error,
                     QStringLiteral("HID manager open failed: no HID device will be found"));
        return false;
    }
    return true;
}

bool VXHIDTools::close()
{
    return manager_ && manager_->close();
}

void VXHIDTools::deliverPendingReports(const platform::HidDeviceRef& device)
{
    if (manager_ && device) {
        manager_->deliverPendingReports(device);
    }
}
