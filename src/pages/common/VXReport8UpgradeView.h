#pragma once

#include "devices/update/Report8Flasher.h"
#include "pages/VXUpgradeView.h"

#include <QString>

#include <optional>

// What the upgrade windows of the families flashed by the report-8 exchange (webcams, the control
// button, the headset, the audio adapters) share: the device's name and version as the title and
// version line, an optional image and time tips, the device's notices as toasts, and the end of
// a run whose begin could not even be written, which asks the user to plug the device in again.
//
//   class VXDongleUpgradeView : public VXReport8UpgradeView {
//       void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override {
//           downloadFirmware({{model->bt_url, model->bt_md5}}, [this](const std::vector<QString>& paths) {
//               flash(firmware::dongleFamily(), paths[0]);
//           });
//       }
//   };
//
// Threads: as VXUpgradeView.
class VXReport8UpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    static inline constexpr char kRePlugKey[] = "RePlugDeviceTrayAgain";
    static inline constexpr char kOkKey[] = "OK";
    static constexpr int kImageSide = 300;

    using VXUpgradeView::VXUpgradeView;

    // Keeps the device and shows its name and version.
    void setDevice(const VXUSBDevicePtr& device) override;

    // The image of the device the window keeps (300 x 300), by its name.
    void setImageNamed(const QString& name);
    QString imageName() const { return imageName_; }

    // Whether the device's notices show as toasts (the control button's do not).
    void setShowsNotices(bool shows) { showsNotices_ = shows; }
    bool showsNotices() const { return showsNotices_; }
    // The kind of VXAlert (0: no icon, 2: the failure icon) that asks the user to plug the device
    // in again when the begin could not be written; none: that ends as any other failure.
    void setBeginFailureAlert(std::optional<qint64> kind) { beginFailureAlert_ = kind; }

protected:
    // Runs the family's exchange for the file at `path` and ends with its result.
    void flash(const firmware::Report8Family& family, const QString& path);
    void upgradeNotice(const QString& key) override;

private:
    QString imageName_;
    bool showsNotices_ = true;
    std::optional<qint64> beginFailureAlert_;
};
