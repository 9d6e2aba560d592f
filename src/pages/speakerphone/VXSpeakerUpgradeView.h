#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the full speakerphones with a Bluetooth part (Q10 Plus, Q14 Max, Q17):
// the main firmware ("kernel"), which the device pulls piece by piece, then after the device's
// restart the Bluetooth firmware ("bt"), pushed to it (firmware::speakerphoneFlasher). Both files
// are brought into place first; their one completion starts one run. The bar covers the main
// part with 0 to 50 % and the Bluetooth part with 50 to 100 %.
//
// Threads: as VXUpgradeView.
class VXSpeakerUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    // Texts and picture of the device's model.
    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
