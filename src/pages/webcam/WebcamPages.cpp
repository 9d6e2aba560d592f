#include "pages/webcam/WebcamPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"
#include "pages/webcam/VXBorealisDetailView.h"
#include "pages/webcam/VXBrimelCameraUpgradeView.h"
#include "pages/webcam/VXCameraUpgradeView.h"
#include "pages/webcam/VXHHWUpgradeView.h"
#include "pages/webcam/VXPexonCameraUpgradeView.h"
#include "pages/webcam/VXQuasraDetailView.h"
#include "pages/webcam/VXW310DetailView.h"
#include "pages/webcam/VXW310UVCDetailView.h"
#include "pages/webcam/VXW320UVCDetailView.h"
#include "pages/webcam/VXW350DetailView.h"

namespace webcam {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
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
    pages.registerPage("VXW310UVCDetailView", [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW310UVCDetailView>(context.controller, context.deviceType);
    });
    pages.registerPage("VXW320UVCDetailView", [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW320UVCDetailView>(context.controller, context.deviceType);
    });
    pages.registerPage("VXQuasraDetailView", [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQuasraDetailView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXCameraUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXCameraUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXBrimelCameraUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXBrimelCameraUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXHHWUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXHHWUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXPexonCameraUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXPexonCameraUpgradeView(controller, std::move(engine));
                              });
}

} // namespace webcam
