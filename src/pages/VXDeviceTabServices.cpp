/*
 * Fills the services from the application's shared objects; the manager is wrapped in a function,
 * so it is not requested until that is called.
 */
#include "pages/VXDeviceTabServices.h"

#include "devices/core/VXDeviceManager.h"
#include "foundation/audio/VXMuteWatch.h"
#include "pages/VXDevicePageRegistry.h"

VXDeviceTabServices VXDeviceTabServices::fromContext()
{
    VXDeviceTabServices services;
    services.manager = []() -> VXDeviceManager& { return VXDeviceManager::manager(); };
    services.pages = &VXDevicePageRegistry::shared();
    services.muteWatch = VXMuteWatch::shared();
    return services;
}
