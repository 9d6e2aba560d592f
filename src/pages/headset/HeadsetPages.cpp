#include "pages/headset/HeadsetPages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/headset/VXES18DetailView.h"
#include "pages/headset/VXES25DetailView.h"
#include "pages/headset/VXES25UpgradeView.h"
#include "pages/headset/VXHeadSetsUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace headset {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    pages.registerPage(devices::PageKind::VXES25DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXES25DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXES18DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXES18DetailView>(context);
    });
    views.registerUpgradeView(devices::UpgradeViewKind::VXES25UpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXES25UpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXHeadSetsUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXHeadSetsUpgradeView(controller, std::move(engine));
                              });
}

} // namespace headset
