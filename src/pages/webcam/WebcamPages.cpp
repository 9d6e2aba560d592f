#include "pages/webcam/WebcamPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/webcam/Doz760oUsbUpgradeView.h"
#include "pages/webcam/VXBorealisDetailView.h"
#include "pages/webcam/VXBrimelCameraUpgradeView.h"
#include "pages/webcam/VXCameraUpgradeView.h"
#include "pages/webcam/VXHHWUpgradeView.h"
#include "pages/webcam/VXPexonCameraUpgradeView.h"
#include "pages/webcam/VXW310DetailView.h"
#include "pages/webcam/VXW350DetailView.h"

namespace webcam {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXW310DetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW310DetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXW350DetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW350DetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXBorealisDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXBorealisDetailView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXCameraUpgradeView",
                              [](QWidget* controller) { return new VXCameraUpgradeView(controller); });
    views.registerUpgradeView("VXBrimelCameraUpgradeView",
                              [](QWidget* controller) { return new VXBrimelCameraUpgradeView(controller); });
    views.registerUpgradeView("Doz760oUsbUpgradeView",
                              [](QWidget* controller) { return new Doz760oUsbUpgradeView(controller); });
    views.registerUpgradeView("VXHHWUpgradeView", [](QWidget* controller) { return new VXHHWUpgradeView(controller); });
    views.registerUpgradeView("VXPexonCameraUpgradeView",
                              [](QWidget* controller) { return new VXPexonCameraUpgradeView(controller); });
}

} // namespace webcam
