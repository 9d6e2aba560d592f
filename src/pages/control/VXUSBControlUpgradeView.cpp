#include "pages/control/VXUSBControlUpgradeView.h"

#include "devices/control/ControlButtonFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"

VXUSBControlUpgradeView::VXUSBControlUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXReport8UpgradeView(controller, std::move(engine))
{
    setShowsNotices(false);
}

void VXUSBControlUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    VXFirmwareDownload::Options options = downloadOptions();
    options.developmentMode = false;
    setDownloadOptions(options);
    downloadFirmware({{model->kernel_url, model->kernel_md5}}, [this](const std::vector<QString>& paths) {
        flash(firmware::controlButtonFamily(), paths.front());
    });
}
