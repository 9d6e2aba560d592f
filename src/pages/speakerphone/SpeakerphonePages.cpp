#include "pages/speakerphone/SpeakerphonePages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/speakerphone/VXQ10PlusDetailView.h"
#include "pages/speakerphone/VXQ14MaxDetailView.h"
#include "pages/speakerphone/VXQ17DetailView.h"

namespace speakerphone {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    pages.registerPage(QStringLiteral("VXQ17DetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ17DetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXQ10PlusDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ10PlusDetailView>(context.controller, context.deviceType);
    });
    pages.registerPage(QStringLiteral("VXQ14MaxDetailView"), [](const VXDevicePageRegistry::Context& context) {
        return VXDeviceDetailView::create<VXQ14MaxDetailView>(context.controller, context.deviceType);
    });
    (void)views;
}

} // namespace speakerphone
