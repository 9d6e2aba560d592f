#include "pages/camera/CameraPages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/camera/Doz760oUsbUpgradeView.h"
#include "pages/camera/VXW3202KDetailView.h"
#include "pages/camera/VXY410TOFDetailView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace camera {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    pages.registerPage(devices::PageKind::VXW3202KDetailView, [](const VXDevicePageRegistry::Context& context) {
        auto* page = VXDeviceDetailView::create<VXW3202KDetailView>(context);
        if (context.product != nullptr && context.product->pageCreation == devices::PageCreation::WithDeviceIndex) {
            page->setDeviceIndex(context.deviceIndex);
        }
        return page;
    });
    pages.registerPage(
        devices::PageKind::VXY410TOFDetailView,
        [](const VXDevicePageRegistry::Context& context) -> VXDeviceDetailView* {
            if (context.product != nullptr && context.product->pageCreation == devices::PageCreation::WithDeviceSpeed) {
                const bool usb3 = context.device != nullptr && context.device->usb_3_0_state();
                return VXDeviceDetailView::createWithSpeed<VXY410TOFDetailView>(context, usb3);
            }
            return VXDeviceDetailView::create<VXY410TOFDetailView>(context);
        });
    views.registerUpgradeView(devices::UpgradeViewKind::Doz760oUsbUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new Doz760oUsbUpgradeView(controller, std::move(engine));
                              });
}

} // namespace camera
