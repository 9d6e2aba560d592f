#pragma once

#include "pages/upgrade/VXUpgradeView.h"

// The upgrade window of the webcams that take their firmware over the vendor HID camera protocol
// (VXWSeriesDevice): the manifest's main image, streamed by the camera's report-8 exchange. The
// transfer is the first 80 % of the bar; the camera's own reports (data received, erasing the
// flash, data verified) bring it on, show as toasts, and its result ends the window. The success
// alert asks the user to plug the camera in again ("PlugBackReactivate").
//
// Threads: as VXUpgradeView.
class VXCameraUpgradeView : public VXUpgradeView {
    Q_OBJECT
public:
    static inline constexpr char kSucceededKey[] = "PlugBackReactivate";

    using VXUpgradeView::VXUpgradeView;

    void setDevice(const VXUSBDevicePtr& device) override;
    void downloadWithModel(const std::shared_ptr<VXUpgradeModel>& model) override;
};
