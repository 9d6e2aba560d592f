#include "pages/tonewell/TonewellPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/tonewell/VXDongleTonewellUpgradeView.h"
#include "pages/tonewell/VXDongleTonewellView.h"
#include "pages/tonewell/VXTonewellDetailView.h"
#include "pages/tonewell/VXTonewellUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace tonewell {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    views.registerUpgradeView("VXTonewellUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXTonewellUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXDongleTonewellUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXDongleTonewellUpgradeView(controller, std::move(engine));
                              });
    pages.registerPage(QStringLiteral("VXTonewellDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXTonewellDetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXDongleTonewellView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXDongleTonewellView>(context.controller, context.deviceType);
    });
}

} // namespace tonewell
