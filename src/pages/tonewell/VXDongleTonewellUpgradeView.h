#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the Tonewell adapter: its one image, the bt image, brought into the
// application's cache folder and sent by firmware::tonewellAdapterFlasher. The bar shows the
// transfer's own percentage. Any removal of the adapter fails the upgrade.
//
// Threads: as VXUpgradeView.
class VXDongleTonewellUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    explicit VXDongleTonewellUpgradeView(QWidget* controller, std::shared_ptr<firmware::UpdateEngine> engine);

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
