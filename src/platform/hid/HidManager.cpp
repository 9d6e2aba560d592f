#include "platform/hid/HidManager.h"

#include "platform/core/SharedInstance.h"

namespace platform {

namespace {

SharedInstance<HidManager>& sharedSlot()
{
    static SharedInstance<HidManager> slot;
    return slot;
}

} // namespace

std::shared_ptr<HidManager> HidManager::shared()
{
    return sharedSlot().get([] { return createReal(); });
}

void HidManager::setShared(std::shared_ptr<HidManager> manager)
{
    sharedSlot().set(std::move(manager));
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
