/*
 * Fills the two registries found in PageServices with factories, so that a page or an upgrade view
 * can be built from the kind a product names. Nothing is built here: a page factory hands its
 * context to VXDeviceDetailView::create, and an upgrade factory constructs a view from a
 * controller widget and a firmware engine. The lambdas capture nothing, so they stay usable after
 * the `services` argument is gone.
 */
#include "pages/webcam/WebcamPages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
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

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    // Both pointers are dereferenced without a test, so the caller must have set `pages` and
    // `views` before this call.
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    // The kind and the class of a pair are tied together only by being written alike. Nothing in
    // this function compares them, so a new line needs both names changed.
    pages.registerPage(devices::PageKind::VXW310DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW310DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXW350DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW350DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXBorealisDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXBorealisDetailView>(context);
    });
    // The UVC kinds are separate from the plain ones: VXW310UVCDetailView and VXW310DetailView are
    // two classes with two registrations, and one does not stand in for the other.
    pages.registerPage(devices::PageKind::VXW310UVCDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW310UVCDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXW320UVCDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXW320UVCDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQuasraDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQuasraDetailView>(context);
    });
    // An upgrade view takes its controller and engine directly instead of a page context. The
    // engine arrives by value and is moved on, so the factory keeps no share of it once the view
    // exists.
    views.registerUpgradeView(devices::UpgradeViewKind::VXCameraUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXCameraUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXBrimelCameraUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXBrimelCameraUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXHHWUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXHHWUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXPexonCameraUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXPexonCameraUpgradeView(controller, std::move(engine));
                              });
}

} // namespace webcam
