#pragma once

#include "pages/upgrade/VXUpgradeView.h"

#include <memory>

// The upgrade window of the Roomorb Pro conference camera (type 29): its camera image when
// `kernel_version` differs from `cur_kern_Ver`; equal versions end at once with "LatestVersion".
//
// The download fills the bar to 33 (v / 3, whole numbers); the run
// (firmware::conferenceProFlasher, which announces the file as "update.zip") goes on in thirds,
// and while the camera restarts the bar climbs a third of a point a second from 66.67.
//
// Development mode: `kernel_url` is the local file; without it the upgrade fails after 1 s.
class VXKJ1ProUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void flash(const QString& path, const QString& md5);
};
