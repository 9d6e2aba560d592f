#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the Q10: one file, the main firmware ("kernel"), which the device pulls
// piece by piece (firmware::q10Flasher); the device's end of the part is the verdict, and its
// restart after it is no failure. The bar shows the device's own percentage.
//
// Threads: as VXUpgradeView.
class VXQ10UpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
