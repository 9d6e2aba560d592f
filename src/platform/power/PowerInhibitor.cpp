#include "platform/power/PowerInhibitor.h"

#include "platform/core/SharedInstance.h"
#include "platform/power/DBusPowerInhibitor.h"

namespace platform {

namespace {

SharedInstance<PowerInhibitor>& instanceSlot()
{
    static SharedInstance<PowerInhibitor> slot;
    return slot;
}

} // namespace

std::shared_ptr<PowerInhibitor> PowerInhibitor::shared()
{
    return instanceSlot().get([] { return std::make_shared<DBusPowerInhibitor>(); });
}

PowerInhibitor& PowerInhibitor::instance()
{
    return *shared();
}

void PowerInhibitor::setInstance(std::shared_ptr<PowerInhibitor> inhibitor)
{
    instanceSlot().set(std::move(inhibitor));
}

} // namespace platform
