#pragma once

#include "devices/core/VXUSBDevice.h"
#include "pages/VXDeviceTabServices.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QHBoxLayout;
class VXButton;
class VXDeviceViewItem;
class VXInputMuteWatch;
class VXScrollView;
namespace platform {
class DispatchQueue;
}

// Told which device of the device list the user (or the automatic selection) chose.
class VXDeviceListControllerDelegate {
public:
    virtual ~VXDeviceListControllerDelegate() = default;
    virtual void deviceListDidSelected(std::int64_t index) = 0;
};

// The device strip: one item per device of the device list, in list order, between two scroll
// buttons at the bottom of the devices tab.
//
// Loading the strip (the constructor) starts the device layer (at launch only once the window's
// first frame is on screen: its services' afterFirstFrame): it creates the device manager (its services'
// manager()), announces every device already listed 0.5 s later with
// "VXDeviceMactchNotification", selects item 0 and tells the delegate 0.54088 s later, and starts
// the input-mute watch on its serial queue "hid_queue".
//
// Selection rules: an arrival keeps the selected item (and the shown page); every removal selects
// item 0 again and the delegate is told 0.54088 s later, when the list is not empty then. The
// delayed calls are not cancelled; they check the list when they run, and one that finds a
// selection made since (the user's click, the end of an upgrade) leaves it be. When an upgrade
// window goes ("VXUpgradeViewDismiss"), the device it ended with is selected and its page shown,
// if it is listed: a second unit of the model that arrived while the upgraded one restarted (and
// was selected as the only device then) does not keep the page. The strip follows that unit from
// then on, by its USB location or its serial number (it restarts into its new firmware, or has
// not come back yet when the window goes): each time it arrives, and after a removal of any other
// device, its page is shown again, until the user chooses a device.
//
// Threads: main thread only.
class VXDeviceListController : public VXBaseViewController {
    Q_OBJECT
public:
    static constexpr std::int64_t kAnnouncementDelayMs = 500;
    // 0.54088 s on the platform clock's millisecond grid (rounded up, so never early).
    static constexpr std::int64_t kSelectionDelayMs = 541;

    // `delegate` must outlive the strip (the content controller owns it).
    VXDeviceListController(VXDeviceListControllerDelegate* delegate, VXDeviceTabServices services,
                           QWidget* parent = nullptr);
    ~VXDeviceListController() override;

    VXDeviceListControllerDelegate* delegate() const { return delegate_; }

    // Names shown for a device: the item's label, the popover's full name, the icon's image name.
    struct Names {
        QString name;
        QString popName;
        QString iconName;
    };
    static Names namesForDevice(const VXUSBDevice& device);

    void hidMatch(const platform::Notification& notification);
    void hidRemove(const platform::Notification& notification);
    // An upgrade window went: selects the device it ended with (the notification's "device").
    void upgradeDismissed(const platform::Notification& notification);
    void sendDeviceMactchNotification();
    void checkOnlyDevice();
    void scrollLeftPressed();
    void scrollRightPressed();
    // A user's click on item `index`.
    void didSelectItem(int index);

    int numberOfItems() const { return items_.size(); }
    VXDeviceViewItem* itemAt(int index) const;
    // The selected item's index, -1 when none.
    int selectedIndex() const { return selectedIndex_; }
    VXScrollView* tableContainerView() const { return tableContainerView_; }
    std::shared_ptr<platform::DispatchQueue> hidQueue() const { return hidQueue_; }
    VXInputMuteWatch* muteWatch() const { return muteWatch_.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void startDeviceLayer();
    void reloadData();
    void selectItem(int index);
    void layoutStrip();
    // A selection made by choice (the user's, or the upgraded unit's): item `index` and its page.
    void chooseItem(int index);
    // The index of the followed unit in the strip; -1 when none is followed or it is not listed.
    int followedIndex() const;
    // Shows the followed unit when it is listed and not shown; true when it is listed.
    bool showFollowed();

    VXDeviceListControllerDelegate* delegate_ = nullptr;
    VXButton* leftButton_ = nullptr;
    VXButton* rightButton_ = nullptr;
    VXScrollView* tableContainerView_ = nullptr;
    QWidget* collectionView_ = nullptr;
    QHBoxLayout* collectionLayout_ = nullptr;
    QList<VXDeviceViewItem*> items_;
    int selectedIndex_ = -1;
    // Counts the selections made by choice (a click, an upgrade's end); an automatic selection
    // that was due before one of them is not told.
    std::uint64_t chosenSelections_ = 0;
    // The unit the last upgrade window ended with, while the strip follows it.
    struct Followed {
        std::uint32_t locationId = 0;
        QString serialNumber;
    };
    std::optional<Followed> followed_;
    VXDeviceTabServices services_;
    std::shared_ptr<platform::DispatchQueue> hidQueue_;
    std::unique_ptr<VXInputMuteWatch> muteWatch_;
    platform::NotificationCenter::Token matchToken_ = 0;
    platform::NotificationCenter::Token removeToken_ = 0;
    platform::NotificationCenter::Token dismissToken_ = 0;
};
