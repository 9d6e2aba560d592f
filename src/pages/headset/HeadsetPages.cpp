#include "pages/headset/HeadsetPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/headset/VXES25UpgradeView.h"
#include "pages/headset/VXHeadSetsUpgradeView.h"

namespace headset {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    views.registerUpgradeView("VXES25UpgradeView",
                              [](QWidget* controller) { return new VXES25UpgradeView(controller); });
    views.registerUpgradeView("VXHeadSetsUpgradeView",
                              [](QWidget* controller) { return new VXHeadSetsUpgradeView(controller); });
}

} // namespace headset
