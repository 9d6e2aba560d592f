#pragma once

#include "pages/upgrade/VXUpgradeView.h"

#include <cstdint>

// The upgrade window of webcams with a Pexon camera chip: one image, the model's kernel file,
// burned into the camera at the device's location by the Pexon flasher (pexonFlasher), whose
// burn progress the bar shows (a fraction of 0.5 shows 50). No product row selects it yet; it
// is registered under its class name for the one that will.
//
// Threads: as VXUpgradeView.
class VXPexonCameraUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    using VXUpgradeView::VXUpgradeView;

    // The pause before the file is fetched (development mode has its own wait for a missing file).
    static constexpr std::int64_t kDownloadDelayMs = 1000;

    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;

private:
    void fetch(const VXFirmwareFile& file);
};
