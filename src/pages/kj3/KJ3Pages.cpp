#include "pages/kj3/KJ3Pages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/kj3/VXKJ3DeviceView.h"
#include "pages/kj3/VXKJ3UpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace kj3 {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXKJ3DeviceView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXKJ3DeviceView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXKJ3UpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXKJ3UpgradeView(controller, std::move(engine));
                              });
}

} // namespace kj3
