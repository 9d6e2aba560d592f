#include "platform/hid/HidManager.h"

#include "platform/core/AppContext.h"

namespace platform {

std::shared_ptr<HidManager> HidManager::shared()
{
    return AppContext::current().get<HidManager>([] { return createReal(); });
}

void HidManager::setShared(std::shared_ptr<HidManager> manager)
{
    AppContext::current().set<HidManager>(std::move(manager));
}

bool HidManager::matches(const std::vector<Matching>& matching, std::uint32_t vendorId, std::uint32_t productId)
{
    for (const Matching& entry : matching) {
        if (entry.vendorId == vendorId && entry.productId == productId) {
            return true;
        }
    }
    return false;
}

} // namespace platform
