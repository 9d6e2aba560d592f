#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the DOZ760o cameras: one image, the model's kernel file, kept in the
// application's cache folder and written by the DOZ760o flasher (doz760oFlasher) into the camera
// that is the device (found by its descriptor block, or in USB boot mode by its location).
// Outside development mode a model that offers the version the camera already runs downloads
// nothing and ends with the newest-version notice.
//
// Threads: as VXUpgradeView.
class Doz760oUsbUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit Doz760oUsbUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
