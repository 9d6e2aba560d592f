#include "platform/hid/HidManager.h"

#include <mutex>

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<HidManager>& sharedSlot()
{
    static std::shared_ptr<HidManager> manager;
    return manager;
}

} // namespace

std::shared_ptr<HidManager> HidManager::shared()
{
    std::lock_guard lock(sharedMutex);
    if (!sharedSlot()) {
        sharedSlot() = createReal();
    }
    return sharedSlot();
}

void HidManager::setShared(std::shared_ptr<HidManager> manager)
{
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(manager);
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
