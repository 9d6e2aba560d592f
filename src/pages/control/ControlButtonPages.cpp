#include "pages/control/ControlButtonPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/control/VXUSBControlDetailView.h"
#include "pages/control/VXUSBControlUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace controlbutton {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXUSBControlDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXUSBControlDetailView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXUSBControlUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXUSBControlUpgradeView(controller, std::move(engine));
                              });
}

} // namespace controlbutton
