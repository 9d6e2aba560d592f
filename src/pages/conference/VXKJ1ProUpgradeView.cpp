/*
 * Decides whether a camera image must be written, fetches it if needed and starts the flasher; a
 * local image and a downloaded one both end in flash().
 */
#include "pages/conference/VXKJ1ProUpgradeView.h"

#include "devices/conference/ConferenceFlasher.h"
#include "firmware/manifest/VXUpgradeModel.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

void VXKJ1ProUpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware description"));
        return;
    }
    if (downloadOptions().developmentMode) {
        if (!QFileInfo(model->kernel_url).isFile()) {
            errorUpgradeAfter(VXFirmwareDownload::kDevelopmentFailureDelayMs,
                              QStringLiteral("no local camera image in development mode"));
            return;
        }
        flash(model->kernel_url, QString()); // a local build: no MD5 to hold it to
        return;
    }
    // Any difference in the text starts an upgrade, an older offered version included.
    if (model->kernel_version == model->cur_kern_Ver) {
        endUpToDate();
        return;
    }
    downloadFirmwareInTurn(
        {{model->kernel_url, model->kernel_md5}},
        [this](std::size_t, int percent) { setProgress(std::min(99, percent / 3)); },
        [this, model](const std::vector<QString>& paths) {
            // Without a path nothing is flashed.
            if (!paths.empty()) {
                flash(paths.front(), model->kernel_md5.toLower());
            }
        });
}

void VXKJ1ProUpgradeView::flash(const QString& path, const QString& md5)
{
    // Set before the run starts, so the climb is known when the camera restarts.
    setRestartClimb(2 * 100.0 / 3.0, 1.0 / 3.0);
    startUpgrade(firmware::conferenceProFlasher(path, md5));
}
