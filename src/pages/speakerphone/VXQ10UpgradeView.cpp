#include "pages/speakerphone/VXQ10UpgradeView.h"

#include "devices/speakerphone/SpeakerphoneFlasher.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/UpgradeTexts.h"

namespace {

// Whatever the device: the window always keeps the Q10's picture.
constexpr char kImage[] = "big_Q10";

} // namespace

void VXQ10UpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(device);
    if (!speakerphone) return;
    pages::showDeviceTexts(*this, *speakerphone);
    setBottomTips(pages::upgradeTimeTips(speakerphone->displayUpgradeTime()));
    setImageNamed(QString::fromLatin1(kImage));
}

void VXQ10UpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!std::dynamic_pointer_cast<VXSPKDevice>(device()) || !model) {
        errorUpgrade(QStringLiteral("there is no speakerphone or no firmware to upgrade it with"));
        return;
    }
    downloadFirmware({{model->kernel_url, model->kernel_md5}},
                     [this](const std::vector<QString>& paths) { startUpgrade(firmware::q10Flasher(paths[0])); });
}
