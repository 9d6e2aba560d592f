#include "pages/kj3/KJ3Pages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/kj3/VXKJ3DeviceView.h"
#include "pages/kj3/VXKJ3UpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace kj3 {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    pages.registerPage(devices::PageKind::VXKJ3DeviceView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXKJ3DeviceView>(context);
    });
    views.registerUpgradeView(devices::UpgradeViewKind::VXKJ3UpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXKJ3UpgradeView(controller, std::move(engine));
                              });
}

} // namespace kj3
