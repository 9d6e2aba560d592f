#include "devices/core/services/Doz760oUsbUpgradeHelper.h"

#include <mutex>

namespace {

std::mutex lookupMutex;
Doz760oUsbUpgradeHelper::Lookup& lookupSlot()
{
    static Doz760oUsbUpgradeHelper::Lookup lookup;
    return lookup;
}

} // namespace

std::uint64_t Doz760oUsbUpgradeHelper::getBootDevceTypeByVid(std::uint16_t vendorId, std::uint16_t productId)
{
    Lookup lookup;
    {
        std::lock_guard lock(lookupMutex);
        lookup = lookupSlot();
    }
    return lookup ? lookup(vendorId, productId) : 0;
}

void Doz760oUsbUpgradeHelper::setLookup(Lookup lookup)
{
    std::lock_guard lock(lookupMutex);
    lookupSlot() = std::move(lookup);
}
