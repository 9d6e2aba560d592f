#pragma once

#include "pages/VXUpgradeView.h"

// The upgrade window of the X30 adapter with the RAVUVO radio: the manifest's Bluetooth image,
// relayed piece by piece to the chip (firmware::ravuvoFlasher); the upgrade succeeds when the same
// adapter comes back after its restart. The window keeps the base's texts.
//
// Threads: as VXUpgradeView.
class VXRAVUVOUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
