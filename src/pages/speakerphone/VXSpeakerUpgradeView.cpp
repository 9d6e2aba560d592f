#include "pages/speakerphone/VXSpeakerUpgradeView.h"

#include "devices/speakerphone/SpeakerphoneFlasher.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/speakerphone/SpeakerphoneModels.h"
#include "pages/upgrade/UpgradeTexts.h"

void VXSpeakerUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(device);
    if (!speakerphone) return;
    pages::showDeviceTexts(*this, *speakerphone);
    setBottomTips(pages::upgradeTimeTips(speakerphone->displayUpgradeTime()));
    if (const char* image = pages::speakerphoneModel(speakerphone->deviceType()).upgradeImage)
        setImageNamed(QString::fromLatin1(image));
}

void VXSpeakerUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    const VXUSBDevicePtr speakerphone = device();
    if (!std::dynamic_pointer_cast<VXSPKDevice>(speakerphone) || !model) {
        errorUpgrade(QStringLiteral("there is no speakerphone or no firmware to upgrade it with"));
        return;
    }
    const std::uint64_t type = speakerphone->deviceType();
    downloadFirmware({{model->kernel_url, model->kernel_md5}, {model->bt_url, model->bt_md5}},
                     [this, type](const std::vector<QString>& paths) {
                         startUpgrade(firmware::speakerphoneFlasher(type, paths[0], paths[1]));
                     });
}
