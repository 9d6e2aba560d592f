#include "pages/speakerphone/SpeakerphoneUpgradeTexts.h"

#include "devices/core/VXUSBDevice.h"
#include "pages/VXUpgradeView.h"
#include "pages/common/UpgradeTexts.h"

namespace speakerphone {

void showUpgradeTexts(VXUpgradeView& view, const VXUSBDevice& device, int minutes)
{
    view.setTitle(pages::upgradeTitle(device));
    view.setVersion(pages::upgradeVersion(device));
    view.setBottomTips(pages::upgradeTimeTips(minutes));
}

} // namespace speakerphone
