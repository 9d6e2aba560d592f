#include "pages/VXDeviceTabServices.h"

#include "devices/core/VXDeviceManager.h"
#include "pages/VXDevicePageRegistry.h"
#include "shell/status/VXMuteWatch.h"

VXDeviceTabServices VXDeviceTabServices::fromContext()
{
    VXDeviceTabServices services;
    services.manager = []() -> VXDeviceManager& { return VXDeviceManager::manager(); };
    services.pages = &VXDevicePageRegistry::shared();
    services.muteWatch = VXMuteWatch::shared();
    return services;
}
