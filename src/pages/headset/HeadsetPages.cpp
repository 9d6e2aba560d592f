#include "pages/headset/HeadsetPages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/headset/VXES18DetailView.h"
#include "pages/headset/VXES25DetailView.h"
#include "pages/headset/VXES25UpgradeView.h"
#include "pages/headset/VXHeadSetsUpgradeView.h"
#include "pages/upgrade/VXUpgradeViewRegistry.h"

namespace headset {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView",
//                             [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXES25DetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXES25DetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXES18DetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXES18DetailView>(context.controller, context.deviceType);
    });
    views.registerUpgradeView("VXES25UpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXES25UpgradeView(controller, std::move(engine));
                              });
    views.registerUpgradeView("VXHeadSetsUpgradeView",
                              [](QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine) {
                                  return new VXHeadSetsUpgradeView(controller, std::move(engine));
                              });
}

} // namespace headset
