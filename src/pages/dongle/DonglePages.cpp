/*
 * Connects the adapters' page and upgrade view kinds to the classes that implement them.
 * registerPages() builds no view itself: it hands the two registries lambdas that make one when
 * called.
 */
#include "pages/dongle/DonglePages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/dongle/VXDongleDetailView.h"
#include "pages/dongle/VXDongleUpgradeView.h"
#include "pages/dongle/VXNDongleDetailView.h"
#include "pages/dongle/VXRAVUVOUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace dongle {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    // Both pointers are dereferenced without a test, so the registries must exist before this is
    // called.
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    // The factory captures nothing and takes what it needs from the context, so it does not depend
    // on `services` outliving this call.
    pages.registerPage(devices::PageKind::VXDongleDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXDongleDetailView>(context);
    });
    // Kind and class are paired by hand, so a new page needs its own entry here with both names
    // matching.
    pages.registerPage(devices::PageKind::VXNDongleDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXNDongleDetailView>(context);
    });
    // The engine comes by value and is moved on, which passes this reference to the view's
    // constructor without taking another.
    views.registerUpgradeView(devices::UpgradeViewKind::VXRAVUVOUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXRAVUVOUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXDongleUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXDongleUpgradeView(controller, std::move(engine));
                              });
}

} // namespace dongle
