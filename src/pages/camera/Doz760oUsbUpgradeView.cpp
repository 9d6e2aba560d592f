#include "pages/camera/Doz760oUsbUpgradeView.h"

#include "camera/chips/doz760o/Doz760oFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "foundation/files/FileTools.h"
#include "foundation/language/VXLanguageManager.h"
#include "widgets/alert/VXAlert.h"

Doz760oUsbUpgradeView::Doz760oUsbUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine)
    : VXUpgradeView(controller, std::move(engine))
{
    VXFirmwareDownload::Options options = downloadOptions();
    options.folder = FileTools::projectCachePath();
    setDownloadOptions(options);
}

void Doz760oUsbUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware model"));
        return;
    }
    if (!downloadOptions().developmentMode && model->kernel_version == model->cur_kern_Ver) {
        endWithOwnAlert([] {
            VXAlert::alertWithType(0, VXLocalized("Notice"), VXLocalized("LatestVersion"), {VXLocalized("Iknow")}, {});
        });
        return;
    }
    downloadFirmware({{model->kernel_url, model->kernel_md5.toLower()}}, [this](const std::vector<QString>& paths) {
        startUpgrade(firmware::doz760oFlasher(device(), paths.front()));
    });
}
