#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the one-file headset: the manifest's main image, streamed once the
// headset has accepted the begin; its reports show as toasts and its result ends the window. A
// begin that cannot be written asks the user to plug the headset in again.
//
// Threads: as VXUpgradeView.
class VXHeadSetsUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    static inline constexpr char kImage[] = "big_ES20";
    static constexpr int kUpgradeMinutes = 6;
    static constexpr qint64 kBeginFailureAlert = 0; // no icon

    using VXUpgradeView::VXUpgradeView;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
