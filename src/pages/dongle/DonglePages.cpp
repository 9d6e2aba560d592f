#include "pages/dongle/DonglePages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/dongle/VXDongleDetailView.h"
#include "pages/dongle/VXDongleUpgradeView.h"
#include "pages/dongle/VXNDongleDetailView.h"
#include "pages/dongle/VXRAVUVOUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace dongle {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXDongleDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXDongleDetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXNDongleDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXNDongleDetailView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXRAVUVOUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXRAVUVOUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXDongleUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXDongleUpgradeView(controller, std::move(engine));
                              });
}

} // namespace dongle
