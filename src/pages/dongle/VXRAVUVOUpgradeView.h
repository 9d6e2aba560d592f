#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the X30 adapter with the RAVUVO radio: the manifest's Bluetooth image,
// relayed piece by piece to the chip (firmware::ravuvoFlasher); the upgrade succeeds when the same
// adapter comes back after its restart. The window keeps the base's texts. A download that fails
// on its way ends the upgrade 1.0 s later (platform clock); a file whose MD5 differs at once.
//
// Threads: as VXUpgradeView.
class VXRAVUVOUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

    static constexpr std::int64_t kDownloadErrorPauseMs = 1000;

protected:
    void downloadFailed(const VXFirmwareDownload::Result& failure) override;
};
