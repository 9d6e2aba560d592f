#include "pages/tonewell/VXTonewellUpgradeView.h"

#include "devices/tonewell/TonewellSpeakerphoneFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/files/FileTools.h"

VXTonewellUpgradeView::VXTonewellUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    // The Tonewell images are kept in the application's cache folder, not in Downloads.
    VXFirmwareDownload::Options options = downloadOptions();
    options.folder = FileTools::projectCachePath();
    setDownloadOptions(options);
}

void VXTonewellUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    const VXUSBDevicePtr speakerphone = device();
    if (!std::dynamic_pointer_cast<VXTonewellDevice>(speakerphone) || !model) {
        errorUpgrade(QStringLiteral("there is no Tonewell speakerphone or no firmware to upgrade it with"));
        return;
    }
    const std::uint64_t type = speakerphone->deviceType();
    const bool repair = fixErrorUpgrade();
    downloadFirmware({{model->kernel_url, model->kernel_md5}, {model->bt_url, model->bt_md5}},
                     [this, type, repair](const std::vector<QString>& paths) {
                         startUpgrade(firmware::tonewellSpeakerphoneFlasher(type, paths[0], paths[1], repair));
                     });
}
