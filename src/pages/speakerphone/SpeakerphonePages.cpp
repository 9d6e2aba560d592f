#include "pages/speakerphone/SpeakerphonePages.h"

#include "pages/VXDevicePageRegistry.h"
#include "pages/VXUpgradeViewRegistry.h"
#include "pages/speakerphone/VXQ10UpgradeView.h"
#include "pages/speakerphone/VXQ13aUpgradeView.h"
#include "pages/speakerphone/VXSpeakerUpgradeView.h"
#include "pages/speakerphone/VXbx1565Upgrade.h"

namespace speakerphone {

// One line per page class and per upgrade view, by the names the product table gives:
//   pages.registerPage("VXExampleDetailView", [](const VXDevicePageRegistry::Context& context) { ... });
//   views.registerUpgradeView("VXExampleUpgradeView", [](QWidget* controller) { ... });
void registerPages(VXDevicePageRegistry& pages, VXUpgradeViewRegistry& views)
{
    (void)pages;
    // The BX1565 window serves the ES18 headset and the X35 adapters as well.
    views.registerUpgradeView("VXbx1565Upgrade", [](QWidget* controller) { return new VXbx1565Upgrade(controller); });
    views.registerUpgradeView("VXSpeakerUpgradeView",
                              [](QWidget* controller) { return new VXSpeakerUpgradeView(controller); });
    views.registerUpgradeView("VXQ10UpgradeView", [](QWidget* controller) { return new VXQ10UpgradeView(controller); });
    views.registerUpgradeView("VXQ13aUpgradeView",
                              [](QWidget* controller) { return new VXQ13aUpgradeView(controller); });
}

} // namespace speakerphone
