#include "pages/speakerphone/SpeakerphonePages.h"

#include "devices/core/ProductKinds.h"
#include "pages/PageServices.h"
#include "pages/VXDevicePageRegistry.h"
#include "pages/speakerphone/VXQ10DetailView.h"
#include "pages/speakerphone/VXQ10PlusDetailView.h"
#include "pages/speakerphone/VXQ10UpgradeView.h"
#include "pages/speakerphone/VXQ13DetailView.h"
#include "pages/speakerphone/VXQ13aUpgradeView.h"
#include "pages/speakerphone/VXQ14DetailView.h"
#include "pages/speakerphone/VXQ14MaxDetailView.h"
#include "pages/speakerphone/VXQ15DetailView.h"
#include "pages/speakerphone/VXQ17DetailView.h"
#include "pages/speakerphone/VXSpeakerUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace speakerphone {

// One line per page class and per upgrade view, by the kinds of the classes the product table names:
//   pages.registerPage(devices::PageKind::VXExampleDetailView, [](const auto& context) { ... });
//   views.registerUpgradeView(devices::UpgradeViewKind::VXExampleUpgradeView,
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(const PageServices& services)
{
    VXDevicePageRegistry& pages = *services.pages;
    VXUpgradeViewRegistry& views = *services.views;
    pages.registerPage(devices::PageKind::VXQ17DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ17DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ10PlusDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ10PlusDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ14MaxDetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ14MaxDetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ10DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ10DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ15DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ15DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ14DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ14DetailView>(context);
    });
    pages.registerPage(devices::PageKind::VXQ13DetailView, [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ13DetailView>(context);
    });
    views.registerUpgradeView(devices::UpgradeViewKind::VXSpeakerUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXSpeakerUpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXQ10UpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXQ10UpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView(devices::UpgradeViewKind::VXQ13aUpgradeView,
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXQ13aUpgradeView(controller, std::move(engine));
                              });
}

} // namespace speakerphone
