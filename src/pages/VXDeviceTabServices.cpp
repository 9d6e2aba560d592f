#include "pages/VXDeviceTabServices.h"

#include "devices/core/VXDeviceManager.h"

namespace {

VXDeviceTabServices::ManagerProvider& provider()
{
    static VXDeviceTabServices::ManagerProvider value;
    return value;
}

bool& muteWatchOn()
{
    static bool value = true;
    return value;
}

} // namespace

VXDeviceManager& VXDeviceTabServices::manager()
{
    return provider() ? provider()() : VXDeviceManager::manager();
}

void VXDeviceTabServices::setManagerProvider(ManagerProvider value)
{
    provider() = std::move(value);
}

bool VXDeviceTabServices::muteWatchEnabled()
{
    return muteWatchOn();
}

void VXDeviceTabServices::setMuteWatchEnabled(bool enabled)
{
    muteWatchOn() = enabled;
}
