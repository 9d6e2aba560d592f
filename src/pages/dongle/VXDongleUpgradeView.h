#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the X30 audio adapters flashed in one file: the manifest's Bluetooth
// image, streamed 50 ms after the begin; the adapter's reports show as toasts and its result ends
// the window. A begin that cannot be written asks the user to plug the adapter in again.
//
// Threads: as VXUpgradeView.
class VXDongleUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    // What the adapter's page tells its record the upgrade takes; used while no page has told it.
    static constexpr int kPageUpgradeMinutes = 7;
    static constexpr qint64 kBeginFailureAlert = 2; // the failure icon

    using VXUpgradeView::VXUpgradeView;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
