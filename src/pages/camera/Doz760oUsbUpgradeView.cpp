#include "pages/camera/Doz760oUsbUpgradeView.h"

#include "camera/chips/doz760o/Doz760oBootCode.h"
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
    // A camera in its boot ROM runs RAM boot code before its flash is written, which this installation
    // may not have: said before anything is fetched.
    if (device() && firmware::doz760oBootIdentity(device()->vendor_id(), device()->product_id()) &&
        !doz760o::bootCodeInstalled()) {
        errorUpgrade(QStringLiteral("the DOZ760o boot code is not installed (service setting %1)")
                         .arg(QLatin1String(doz760o::kBootCodeFolderSetting)),
                     pages::UpgradeFailure::NotAvailable);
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
