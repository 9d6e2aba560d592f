#include "pages/headset/VXHeadSetsUpgradeView.h"

#include "devices/headset/HeadsetFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/common/UpgradeTexts.h"

void VXHeadSetsUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXReport8UpgradeView::setDevice(device);
    setBottomTips(pages::upgradeTimeTips(kUpgradeMinutes));
    setImageNamed(QString::fromLatin1(kImage));
    setBeginFailureAlert(kBeginFailureAlert);
}

void VXHeadSetsUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    downloadFirmware({{model->kernel_url, model->kernel_md5}},
                     [this](const std::vector<QString>& paths) { flash(firmware::headsetFamily(), paths.front()); });
}
