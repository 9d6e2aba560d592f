#pragma once

#include "devices/kj3/KJ3Flasher.h"
#include "pages/upgrade/VXUpgradeView.h"

#include <memory>
#include <optional>
#include <vector>

// The upgrade window of the KJ3 conference camera (type 30): which of its two controllers need
// new firmware, their files made ready, then firmware::kj3Flasher over the camera's serial port.
//
// Choosing: outside unlimited mode ("KestrovaSupportUnlimitedUpgrade") a controller whose current
// or server version is empty fails the upgrade before anything is fetched, and a controller is
// written only when its version is lower than the server's (VersionChecker::compareVersion);
// unlimited mode writes both whatever the versions. Nothing chosen ends with "LatestVersion".
//
//   audio (1)   cur_audio_Ver / audio_version, audio_url, audio_md5
//   image (2)   cur_kern_Ver / kernel_version, kernel_url, kernel_md5
//
// The files land in the application's cache folder, both fetched at once, and fill the bar to 10
// (the sum of their shares / n x 10). Development mode takes the URLs as local paths, with
// nothing fetched and no MD5 compared.
class VXKJ3UpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit VXKJ3UpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

    // The unlimited switch; the user default unless a test sets it.
    void setUnlimitedUpgrade(bool on) { unlimited_ = on; }

    // The controllers a model asks for; nullopt (with the reason) when it cannot be upgraded.
    struct Choice {
        std::vector<firmware::Kj3Controller> controllers; // with the URL as path
        std::vector<VXFirmwareFile> files;                // one per controller
        QString failure;                                  // non-empty: the upgrade fails
    };
    static Choice choose(const VXUpgradeModel& model, bool unlimited);

private:
    void flash(std::vector<firmware::Kj3Controller> controllers);

    std::optional<bool> unlimited_;
};
