#include "pages/dongle/VXRAVUVOUpgradeView.h"

#include "devices/dongle/RavuvoFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/log/VXLogger.h"

void VXRAVUVOUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware to upgrade with"));
        return;
    }
    downloadFirmware({{model->bt_url, model->bt_md5, 0}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::ravuvoFlasher(paths.front()));
    });
}

void VXRAVUVOUpgradeView::downloadFailed(const VXFirmwareDownload::Result& failure)
{
    // A download that came to an error is told a second later; the wrong file, or development
    // mode's missing one (which has had its wait), at once.
    if (failure.failure != VXFirmwareDownload::Failure::Download) {
        errorUpgrade(failure.error, pages::failureOf(failure));
        return;
    }
    VX_LOG_ERROR("download error!");
    errorUpgradeAfter(kDownloadErrorPauseMs, failure.error);
}
