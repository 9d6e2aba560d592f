#include "pages/kj3/KJ3Pages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/kj3/VXKJ3UpgradeView.h"

namespace kj3 {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    views.registerUpgradeView("VXKJ3UpgradeView", [](QWidget* controller) { return new VXKJ3UpgradeView(controller); });
}

} // namespace kj3
