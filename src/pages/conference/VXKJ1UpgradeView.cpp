/*
 * Chooses which of two images, dongle and camera, have to be written, gets them and starts one
 * flasher run for both. An image left out keeps an empty path in ConferenceImages.
 */
#include "pages/conference/VXKJ1UpgradeView.h"

#include "firmware/manifest/VXUpgradeModel.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

void VXKJ1UpgradeView::downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model)
{
    if (!model) {
        errorUpgrade(QStringLiteral("there is no firmware description"));
        return;
    }
    if (downloadOptions().developmentMode) {
        firmware::ConferenceImages images;
        if (QFileInfo(model->bt_url).isFile()) {
            images.donglePath = model->bt_url; // a local build: no MD5 to hold it to
        }
        if (QFileInfo(model->kernel_url).isFile()) {
            images.cameraPath = model->kernel_url;
        }
        if (images.donglePath.isEmpty() && images.cameraPath.isEmpty()) {
            errorUpgradeAfter(VXFirmwareDownload::kDevelopmentFailureDelayMs,
                              QStringLiteral("no local dongle or camera image in development mode"));
            return;
        }
        flash(images);
        return;
    }

    // The two parts are compared separately, so either one may be upgraded alone.
    const bool dongle = model->bt_version != model->cur_bt_Ver;
    const bool camera = model->kernel_version != model->cur_kern_Ver;
    if (!dongle && !camera) {
        endUpToDate();
        return;
    }
    std::vector<VXFirmwareFile> files;
    if (dongle) {
        files.push_back({model->bt_url, model->bt_md5});
    }
    if (camera) {
        files.push_back({model->kernel_url, model->kernel_md5});
    }
    // Names the download that moves the bar. With both files it is 1, with the camera alone 0;
    // with the dongle alone it equals files.size(), which no download index reaches, so the bar
    // stays still.
    const std::size_t cameraIndex = camera ? files.size() - 1 : files.size();
    downloadFirmwareInTurn(
        files,
        [this, cameraIndex](std::size_t index, int percent) {
            if (index == cameraIndex) {
                setProgress(std::min(99, static_cast<int>(percent / 4.0)));
            }
        },
        [this, dongle, camera, model](const std::vector<QString>& paths) {
            firmware::ConferenceImages images;
            // Walks the paths in the order the files were queued. With both images the dongle
            // takes path 0 and the camera path 1; without the dongle the camera takes path 0.
            std::size_t next = 0;
            if (dongle && next < paths.size()) {
                images.donglePath = paths[next++];
                images.dongleMd5 = model->bt_md5.toLower();
            }
            if (camera && next < paths.size()) {
                images.cameraPath = paths[next++];
                images.cameraMd5 = model->kernel_md5.toLower();
            }
            flash(images);
        });
}

void VXKJ1UpgradeView::flash(const firmware::ConferenceImages& images)
{
    // Set before the run starts, so the climb is known when the camera restarts.
    setRestartClimb(75, 0.25);
    startUpgrade(firmware::conferenceFlasher(images));
}
