#include "pages/webcam/VXCameraUpgradeView.h"

#include "devices/webcam/WebcamFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"

void VXCameraUpgradeView::setDevice(const VXUSBDevicePtr& device)
{
    VXReport8UpgradeView::setDevice(device);
    setUpgradeSucceedMsg(QString::fromLatin1(kSucceededKey));
}

void VXCameraUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model || !device()) {
        errorUpgrade(QStringLiteral("there is no camera or no firmware to upgrade it with"));
        return;
    }
    const std::uint64_t type = device()->deviceType();
    downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this, type](const std::vector<QString>& paths) {
        flash(firmware::webcamFamily(type), paths.front());
    });
}
