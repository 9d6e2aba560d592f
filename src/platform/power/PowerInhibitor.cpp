#include "platform/power/PowerInhibitor.h"

#include "platform/power/DBusPowerInhibitor.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex instanceMutex;
std::shared_ptr<PowerInhibitor>& instanceSlot()
{
    static std::shared_ptr<PowerInhibitor> slot;
    return slot;
}

} // namespace

std::shared_ptr<PowerInhibitor> PowerInhibitor::shared()
{
    std::lock_guard lock(instanceMutex);
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_shared<DBusPowerInhibitor>();
    }
    return slot;
}

PowerInhibitor& PowerInhibitor::instance()
{
    return *shared();
}

void PowerInhibitor::setInstance(std::shared_ptr<PowerInhibitor> inhibitor)
{
    std::shared_ptr<PowerInhibitor> previous;
    {
        std::lock_guard lock(instanceMutex);
        previous = std::exchange(instanceSlot(), std::move(inhibitor));
    }
}

} // namespace platform
