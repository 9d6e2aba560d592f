#pragma once

#include "pages/upgrade/VXUpgradeView.h"

#include <cstdint>

// The upgrade window of the Y410 webcam (a Brimel camera chip): one image, the model's kernel
// file, written into the camera's serial flash by the Brimel flasher (brimelFlasher). The window
// shows 10 while the file comes, 60 while the image is examined and written, then 100 for a
// moment before the success alert; the library's own progress is not shown.
//
// The kernel URL is always downloaded: this window does not take it as a local path in
// development mode.
//
// Threads: as VXUpgradeView.
class VXBrimelCameraUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    static constexpr int kProgressDownloading = 10;
    static constexpr int kProgressWriting = 60;
    // The full bar stays this long (0.54088 s) before the success alert.
    static constexpr std::int64_t kSuccessAlertDelayMs = 541;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void flashed(const firmware::UpdateResult& result);
};
