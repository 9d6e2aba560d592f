#include "pages/PageServices.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

#include <QObject>

// The page services of the current application context. Kept out of a PageServices.cpp on purpose:
// it names the registries, which build pages on the page base, which holds a PageServices; so the
// value itself stays a header below them all.

PageServices PageServices::fromCurrentContext()
{
    PageServices services;
    services.devices = devices::DeviceServices::fromCurrentContext();
    services.pages = &VXDevicePageRegistry::shared();
    services.views = &VXUpgradeViewRegistry::shared();
    services.afterFirstFrame = [](QObject*, std::function<void()> work) { work(); };
    return services;
}
