/*
 * Selects the raw HID backend and picks an interface by its usage. The shared instance lives in
 * the current application context, which is given createReal() as its factory; that asks the
 * backend module's table for an implementation and, when there is no table, returns one that lists
 * nothing and logs each refused open.
 */
#include "platform/hid/RawHidAccess.h"

#include "platform/core/AppContext.h"
#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendModule.h"

namespace platform {

namespace {

// The raw HID access while the backends are unavailable: no interface is found or opened.
class UnavailableRawHidAccess : public RawHidAccess {
public:
    std::vector<HidDeviceInfo> interfaces(std::uint16_t, std::uint16_t) override { return {}; }
    RawHidHandleRef open(const QString& path) override
    {
        PLATFORM_LOG(PlatformLogLevel::Error,
                     QStringLiteral("raw HID open of %1 failed: HID access is unavailable").arg(path));
        return nullptr;
    }
};

} // namespace

std::shared_ptr<RawHidAccess> RawHidAccess::createReal()
{
    // Without a table callers still get an object, so they meet an empty list or a failed open
    // instead of a null access pointer.
    if (const BackendTable* backends = BackendModule::table()) {
        return backends->createRawHidAccess(systemChipHidBackend());
    }
    return std::make_shared<UnavailableRawHidAccess>();
}

std::optional<HidDeviceInfo> RawHidAccess::firstWithUsage(const std::vector<HidDeviceInfo>& interfaces,
                                                          std::uint16_t usagePage, std::uint16_t usage)
{
    for (const HidDeviceInfo& info : interfaces) {
        // Both values must match; the entry is returned as a copy and does not depend on the
        // vector's lifetime.
        if (info.usagePage == usagePage && info.usage == usage) {
            return info;
        }
    }
    return std::nullopt;
}

std::shared_ptr<RawHidAccess> RawHidAccess::shared()
{
    return AppContext::current().get<RawHidAccess>([] { return createReal(); });
}

void RawHidAccess::setShared(std::shared_ptr<RawHidAccess> access)
{
    AppContext::current().set<RawHidAccess>(std::move(access));
}

} // namespace platform
