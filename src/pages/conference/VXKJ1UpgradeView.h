#pragma once

#include "devices/conference/ConferenceFlasher.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <memory>

// The upgrade window of the Roomorb conference camera (type 28): the Bluetooth image of its
// dongle when `bt_version` differs from `cur_bt_Ver`, then the camera image when
// `kernel_version` differs from `cur_kern_Ver` (exact text). Neither differing ends at once with
// "LatestVersion".
//
// The dongle image is fetched first and shows nothing; the camera image's download fills the bar
// to 25 (v / 4). The run (firmware::conferenceFlasher) goes on in quarters; while the camera
// restarts the bar climbs a quarter point a second from 75.
//
// Development mode: each of `bt_url` and `kernel_url` that names a local file is written, with no
// version compared; neither fails after 1 s.
class VXKJ1UpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void flash(const firmware::ConferenceImages& images);
};
