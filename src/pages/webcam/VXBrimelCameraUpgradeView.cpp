/*
 * Carries a manifest model through one download and one flash run: downloadWithModel fetches the
 * kernel image, gives the saved path to the flasher, and flashed decides how the window ends. A
 * failure ends the run at once, while a success waits on the full bar until a timer fires.
 */
#include "pages/webcam/VXBrimelCameraUpgradeView.h"

#include "camera/chips/brimel/BrimelFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"
#include "platform/core/Clock.h"

#include <QPointer>

void VXBrimelCameraUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware model"));
        return;
    }
    setProgress(kProgressDownloading);
    VXFirmwareDownload::Options options = downloadOptions();
    options.developmentMode = false;
    setDownloadOptions(options);
    downloadFirmware({{model->kernel_url, model->kernel_md5.toLower()}}, [this](const std::vector<QString>& paths) {
        setProgress(kProgressWriting);
        startUpgrade(firmware::brimelFlasher(device(), paths.front()),
                     [this](const firmware::UpdateResult& result) { flashed(result); });
    });
}

void VXBrimelCameraUpgradeView::flashed(const firmware::UpdateResult& result)
{
    if (!result.succeeded()) {
        endWith(result);
        return;
    }
    setProgress(100);
    // The camera resets at the end of the download and leaves the bus: that is no failure, and
    // this window no longer watches it.
    QPointer<VXBrimelCameraUpgradeView> self(this);
    // The timer can outlive the window, so its callback goes through the guarded pointer and does
    // nothing once the window is gone.
    platform::Clock::instance().schedule(kSuccessAlertDelayMs, [self] {
        if (self) self->succeedUpgrade();
    });
}
