#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the Tonewell speakerphones: the kernel image (burned into the USB chip
// through its ZLB boot loader) and the bt image (streamed to the Bluetooth part), both brought
// into the application's cache folder first; then one run of firmware::tonewellSpeakerphoneFlasher.
// On the repair path (fixErrorUpgrade(), set from the product row) the device is already in its
// boot loader. The bar shows 0 to 50 % for the burn and 50 to 100 % for the Bluetooth image.
//
// Threads: as VXUpgradeView.
class VXTonewellUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit VXTonewellUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
