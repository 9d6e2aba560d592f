#include "pages/upgrade/SharedUpgradeViews.h"

#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "pages/upgrade/VXbx1565Upgrade.h"

namespace upgrade {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    // The BX1565 window serves the ES18 headset and the X35 adapters as well.
    views.registerUpgradeView("VXbx1565Upgrade",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXbx1565Upgrade(controller, std::move(engine));
                              });
}

} // namespace upgrade
