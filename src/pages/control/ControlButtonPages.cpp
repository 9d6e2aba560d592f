#include "pages/control/ControlButtonPages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/control/VXUSBControlDetailView.h"
#include "pages/control/VXUSBControlUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace controlbutton {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    pages.registerPage(devices::PageKind::VXUSBControlDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXUSBControlDetailView>(context);
    });
    views.registerUpgradeView(devices::UpgradeViewKind::VXUSBControlUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXUSBControlUpgradeView(controller, std::move(engine));
                              });
}

} // namespace controlbutton
