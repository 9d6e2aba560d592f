/*
 * Gathers the device services and the two shared registries into one value, whose first-frame hook
 * ignores its owner and runs the work before returning.
 */
#include "pages/PageServices.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

#include <QObject>

PageServices PageServices::fromCurrentContext()
{
    PageServices services;
    services.devices = devices::DeviceServices::fromCurrentContext();
    services.pages = &VXDevicePageRegistry::shared();
    services.views = &VXUpgradeViewRegistry::shared();
    services.afterFirstFrame = [](QObject*, std::function<void()> work) { work(); };
    return services;
}
