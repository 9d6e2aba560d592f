/*
 * Fills in the window's texts and picture for the device, then downloads a single firmware file
 * and starts the flasher on it.
 */
#include "pages/headset/VXHeadSetsUpgradeView.h"

#include "devices/headset/HeadsetFlasher.h"
#include "devices/update/Report8Flasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/Report8RunEnd.h"
#include "pages/upgrade/UpgradeTexts.h"

void VXHeadSetsUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    if (device) {
        pages::showDeviceTexts(*this, *device);
    }
    // These settings do not depend on the device, so a null one gets them too.
    setShowsNotices(true);
    setBottomTips(pages::upgradeTimeTips(kUpgradeMinutes));
    setImageNamed(QString::fromLatin1(kImage));
}

void VXHeadSetsUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    // One file is requested, so paths.front() is the image; the other URLs of the model are not
    // used here.
    downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::report8Flasher(firmware::headsetFamily(), paths.front()),
                     pages::report8RunEnded(*this, kBeginFailureAlert));
    });
}
