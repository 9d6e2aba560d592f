#pragma once

#include "devices/core/VXUSBDevice.h"
#include "platform/core/NotificationCenter.h"
#include "widgets/base/VXBaseViewController.h"

#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>

class VXDeviceDetailView;
class VXDevicePageRegistry;
struct PageServices;

// The page host of the devices tab: builds the page of the selected device's type (through
// VXDevicePageRegistry), shows it over its whole view and hands it the device; drops it when that
// device (the same record, not merely an equal one) is removed.
//
// setDevice() always builds a fresh page, also for the device already shown: the old page's view
// is taken off first, then released, unless it is a cached control-button page. Pages of control
// buttons (product flag kControlButton) are kept in `controlViews`, one per button record, while the button is open:
// the first removal of any device after the button closed (mostly its own) drops its page, unless that page is the
// one shown, which goes when its device leaves.
//
// Threads: main thread only.
class VXDeviceDetailController : public VXBaseViewController {
    Q_OBJECT
public:
    // Builds its pages from `pages`, which outlives it; their makers find `services` in their
    // context.
    explicit VXDeviceDetailController(const VXDevicePageRegistry& pages, QWidget* parent = nullptr,
                                      std::shared_ptr<const PageServices> services = nullptr);
    ~VXDeviceDetailController() override;

    VXUSBDevicePtr device() const { return device_; }
    void setDevice(const VXUSBDevicePtr& device);
    std::int64_t deviceIndex() const { return deviceIndex_; }
    void setDeviceIndex(std::int64_t index) { deviceIndex_ = index; }

    VXDeviceDetailView* detailView() const { return detailView_.data(); }
    const QList<VXDeviceDetailView*>& controlViews() const { return controlViews_; }

    void hidRemove(const platform::Notification& notification);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void releasePage(VXDeviceDetailView* page);

    const VXDevicePageRegistry& pages_;
    std::shared_ptr<const PageServices> services_;
    VXUSBDevicePtr device_;
    std::int64_t deviceIndex_ = 0;
    QPointer<VXDeviceDetailView> detailView_;
    QList<VXDeviceDetailView*> controlViews_;
    platform::NotificationCenter::Token removeToken_ = 0;
};
