#include "pages/dongle/DonglePages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"

namespace dongle {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    (void)views;
}

} // namespace dongle
