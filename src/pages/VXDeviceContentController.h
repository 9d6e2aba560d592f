#pragma once

#include "pages/VXDeviceListController.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

class VXDeviceDetailController;

// The content page of the devices tab: the page host over the whole page and the device strip
// (240 high, at the bottom-left) above it. The strip's selection goes to the page host; the strip
// ends 288 short of the right edge while the page's settings column is shown and reaches the
// right edge while it is slid out ("kVXDeviceDetailViewStretchNotification").
//
// Threads: main thread only.
class VXDeviceContentController : public VXBaseViewController, public VXDeviceListControllerDelegate {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 240;
    static constexpr int kSettingWidth = 288;

    explicit VXDeviceContentController(VXDeviceTabServices services, QWidget* parent = nullptr);
    ~VXDeviceContentController() override;

    VXDeviceListController* listController() const { return listController_; }
    VXDeviceDetailController* detailController() const { return detailController_; }

    void deviceListDidSelected(std::int64_t index) override;
    void viewStretch(const platform::Notification& notification);
    // The strip's right inset: 288 while the settings column is shown, 0 while it is out.
    int stripRightInset() const { return stripRightInset_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutContent();

    VXDeviceTabServices services_;
    VXDeviceDetailController* detailController_ = nullptr;
    VXDeviceListController* listController_ = nullptr;
    int stripRightInset_ = kSettingWidth;
    platform::NotificationCenter::Token stretchToken_ = 0;
};
