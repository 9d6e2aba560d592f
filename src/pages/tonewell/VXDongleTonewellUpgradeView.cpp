/*
 * Upgrades the adapter with a single image: the constructor sets where downloads go, and
 * downloadWithModel fetches the image and starts the transfer once it has arrived.
 */
#include "pages/tonewell/VXDongleTonewellUpgradeView.h"

#include "devices/tonewell/TonewellAdapterFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/files/FileTools.h"

VXDongleTonewellUpgradeView::VXDongleTonewellUpgradeView(QWidget* controller,
                                                         std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    // The adapter's image is kept in the application's cache folder; it has no development-mode
    // local path.
    VXFirmwareDownload::Options options = downloadOptions();
    // The options start from the base class's own, so only the folder and the development mode
    // differ.
    options.folder = FileTools::projectCachePath();
    options.developmentMode = false;
    setDownloadOptions(options);
}

void VXDongleTonewellUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!std::dynamic_pointer_cast<VXTonewellDevice>(device()) || !model) {
        errorUpgrade(QStringLiteral("there is no Tonewell adapter or no firmware to upgrade it with"));
        return;
    }
    // One url and checksum pair is requested, so paths[0] is the whole result; a second image
    // would need its own index here.
    downloadFirmware({{model->bt_url, model->bt_md5}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::tonewellAdapterFlasher(paths[0]));
    });
}
