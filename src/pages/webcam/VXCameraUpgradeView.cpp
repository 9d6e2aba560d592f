/*
 * Sets the window's texts when a device arrives, then downloads the model's kernel image and
 * streams it with the flasher for that camera's family.
 */
#include "pages/webcam/VXCameraUpgradeView.h"

#include "devices/update/Report8Flasher.h"
#include "devices/webcam/WebcamFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "pages/upgrade/Report8RunEnd.h"
#include "pages/upgrade/UpgradeTexts.h"

void VXCameraUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXUpgradeView::setDevice(device);
    if (device) {
        pages::showDeviceTexts(*this, *device);
    }
    setShowsNotices(true);
    setUpgradeSucceedMsg(QString::fromLatin1(kSucceededKey));
}

void VXCameraUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model || !device()) {
        errorUpgrade(QStringLiteral("there is no camera or no firmware to upgrade it with"));
        return;
    }
    // The type is read now and captured by value, so the choice of flasher does not need the
    // device once the file has arrived.
    const std::uint64_t type = device()->deviceType();
    downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this, type](const std::vector<QString>& paths) {
        startUpgrade(firmware::report8Flasher(firmware::webcamFamily(type), paths.front()),
                     pages::report8RunEnded(*this));
    });
}
