#include "pages/conference/ConferencePages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/conference/VXAPModeController.h"
#include "pages/conference/VXKJ1DetailView.h"
#include "pages/conference/VXKJ1ProDetailView.h"
#include "pages/conference/VXKJ1ProUpgradeView.h"
#include "pages/conference/VXKJ1UpgradeView.h"
#include "pages/conference/VXQLXDetailView.h"
#include "pages/conference/VXQLXUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace conference {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    // The KJ1 Pro hands its access point to QLX cameras on USB through the controller, which hears
    // of those cameras from the device manager from the start.
    VXAPModeController::manager();
    pages.registerPage(devices::PageKind::VXKJ1DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXKJ1DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXKJ1ProDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXKJ1ProDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQLXDetailView, [](const VXDevicePageRegistry::Context& context) {
        auto* page = VXDeviceDetailView::create<VXQLXDetailView>(context);
        page->initWithDevice(context.device);
        return page;
    });
    views.registerUpgradeView(devices::UpgradeViewKind::VXQLXUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXQLXUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXKJ1UpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXKJ1UpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXKJ1ProUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXKJ1ProUpgradeView(controller, std::move(engine));
                              });
}

} // namespace conference
