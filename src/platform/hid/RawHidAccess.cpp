#include "platform/hid/RawHidAccess.h"

#include "platform/core/AppContext.h"

namespace platform {

std::optional<HidDeviceInfo> RawHidAccess::firstWithUsage(const std::vector<HidDeviceInfo>& interfaces,
                                                          std::uint16_t usagePage, std::uint16_t usage)
{
    for (const HidDeviceInfo& info : interfaces) {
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
