#include "pages/SharedUpgradeViews.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "pages/upgrade/VXbx1565Upgrade.h"

namespace upgrade {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    (void)pages;
    // The BX1565 window serves the ES18 headset and the X35 adapters as well.
    views.registerUpgradeView(devices::UpgradeViewKind::VXbx1565Upgrade,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXbx1565Upgrade(controller, std::move(engine));
                              });
}

} // namespace upgrade
