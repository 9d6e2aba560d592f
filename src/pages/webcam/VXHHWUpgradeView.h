#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the W110 4K webcams (an HHW camera module, VXHHWDevice): one image, the
// model's kernel file, kept in the application's cache folder and flashed through the module's
// extension unit (hhwUpgradeFlasher). A normal upgrade keeps the camera's own data at 0x7000 in
// the image it flashes; the repair upgrade (fixErrorUpgrade, the camera whose last upgrade
// failed) flashes the download as it is and ends with the note to plug the camera in again.
//
// Outside development mode a window whose model offers the version the camera already has
// downloads nothing and ends with the newest-version notice. The camera restarts after a success
// and leaves the bus: that is no failure; a removal before the success is (the engine follows the
// camera while the run goes).
//
// Threads: as VXUpgradeView.
class VXHHWUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit VXHHWUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);
    ~VXHHWUpgradeView() override;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void upgrade(const QString& path);
    void flashed(const firmware::UpdateResult& result);
    static void note(const QString& line);
};
