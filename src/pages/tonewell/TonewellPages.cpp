#include "pages/tonewell/TonewellPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/tonewell/VXDongleTonewellUpgradeView.h"
#include "pages/tonewell/VXDongleTonewellView.h"
#include "pages/tonewell/VXTonewellUpgradeView.h"

namespace tonewell {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    views.registerUpgradeView("VXTonewellUpgradeView",
                              [](QWidget* controller) { return new VXTonewellUpgradeView(controller); });
    views.registerUpgradeView("VXDongleTonewellUpgradeView",
                              [](QWidget* controller) { return new VXDongleTonewellUpgradeView(controller); });
    pages.registerPage(QStringLiteral("VXDongleTonewellView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXDongleTonewellView>(context.controller, context.deviceType);
    });
}

} // namespace tonewell
