#pragma once

#include "devices/core/VXUSBDevice.h"
#include "pages/upgrade/VXUpgradeView.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class VXButton;
struct VXUpgradeModel;

namespace devices {
struct ProductRow;
}

// The upgrade overlay: dims the whole home view (1138 x 720, black at 0.3), swallows every click,
// and shows the upgrade window of the device's family (420 x 240) in its centre.
//
// Which window: the device's product row (its record's product()) names the family's upgrade view
// and whether it is told to repair a failed upgrade (fixErrorUpgrade). Family views register a
// maker under their view's kind (VXUpgradeViewRegistry); a kind nobody registered is served by
// the base VXUpgradeView, which ends in the failure path at once, so the overlay never stays up
// without a way out. The row also says whether the download starts at once on the calling (main)
// thread or on a background queue.
//
// The overlay goes when the window posts "VXUpgradeViewDismiss" (the home controller removes it).
// When the device being upgraded is removed, the overlay only forgets it; the window decides what
// the removal means.
//
// Threads: main thread; the window's downloadWithModel() may run on a background queue.
class VXDeviceUpgradeController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr int kWidth = 1138;
    static constexpr int kHeight = 720;
    static inline constexpr char kBeginUpgradeFormat[] = "Begin upgrade: %s";

    // `engine` runs the upgrade of every window the overlay shows.
    explicit VXDeviceUpgradeController(std::shared_ptr<firmware::UpdateEngine> engine, QWidget* parent = nullptr);
    ~VXDeviceUpgradeController() override;

    // Stores the device and shows its family's upgrade window.
    void setDevice(const VXUSBDevicePtr& device);
    VXUSBDevicePtr device() const { return device_; }
    // Starts the upgrade with `model` (kept by the window's start, not here).
    void setUpgradeInfo(const std::shared_ptr<VXUpgradeModel>& model);
    VXUpgradeView* upgradeView() const { return upgradeView_.data(); }
    VXButton* backdrop() const { return backdrop_; }

    // The application's overlay maker for the home controller: a controller with the device's
    // window on `engine`, its upgrade started.
    static QWidget* overlay(std::shared_ptr<firmware::UpdateEngine> engine, const std::shared_ptr<VXUSBDevice>& device,
                            const std::shared_ptr<VXUpgradeModel>& model);

    // The window for a product row on `engine`: the registered family view of the row, else the
    // base view; fixErrorUpgrade set as the row says.
    static VXUpgradeView* makeUpgradeView(const devices::ProductRow& row, QWidget* controller,
                                          std::shared_ptr<firmware::UpdateEngine> engine);
    // The same for the row of a device type.
    static VXUpgradeView* makeUpgradeView(std::uint64_t deviceType, QWidget* controller,
                                          std::shared_ptr<firmware::UpdateEngine> engine);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void hidRemove(const platform::Notification& notification);
    void centreUpgradeView();

    std::shared_ptr<firmware::UpdateEngine> engine_;
    VXUSBDevicePtr device_;
    QPointer<VXUpgradeView> upgradeView_;
    VXButton* backdrop_ = nullptr;
    platform::NotificationCenter::Token removeObserver_ = 0;
};
