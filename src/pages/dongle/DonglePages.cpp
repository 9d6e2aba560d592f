#include "pages/dongle/DonglePages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/dongle/VXDongleUpgradeView.h"
#include "pages/dongle/VXRAVUVOUpgradeView.h"

namespace dongle {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    views.registerUpgradeView("VXRAVUVOUpgradeView",
                              [](QWidget* controller) { return new VXRAVUVOUpgradeView(controller); });
    views.registerUpgradeView("VXDongleUpgradeView",
                              [](QWidget* controller) { return new VXDongleUpgradeView(controller); });
}

} // namespace dongle
