#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the USB control button: the manifest's main image in Intel HEX records.
// The button restarts into its upgrade mode after the begin; only the same button is taken back,
// and the bar then shows 10 before the records move it on. No toasts, no image, no tips.
//
// Its file always comes from the download folder: development mode does not apply to it.
//
// Threads: as VXUpgradeView.
class VXUSBControlUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit VXUSBControlUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
