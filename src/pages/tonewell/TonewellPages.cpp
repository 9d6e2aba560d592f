/*
 * Connects the two Tonewell pages and their two upgrade windows to the application's registries,
 * each under the kind that stands for its class. registerPages only stores factories; no widget is
 * made until a registry calls one. A kind has to be registered before a device of that kind is
 * opened.
 */
#include "pages/tonewell/TonewellPages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/tonewell/VXDongleTonewellUpgradeView.h"
#include "pages/tonewell/VXDongleTonewellView.h"
#include "pages/tonewell/VXTonewellDetailView.h"
#include "pages/tonewell/VXTonewellUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace tonewell {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    // Both pointers are dereferenced without a test, so the caller must have set pages and views
    // in the services.
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    (void)pages;
    // The factory moves the engine on into the view, which shares its ownership, and keeps no
    // pointer to the view it returns.
    views.registerUpgradeView(devices::UpgradeViewKind::VXTonewellUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXTonewellUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXDongleTonewellUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXDongleTonewellUpgradeView(controller, std::move(engine));
                              });
    // The page classes are built through the shared create function with the registry's context,
    // not by a plain new as the upgrade views are.
    pages.registerPage(devices::PageKind::VXTonewellDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXTonewellDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXDongleTonewellView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXDongleTonewellView>(context);
    });
}

} // namespace tonewell
