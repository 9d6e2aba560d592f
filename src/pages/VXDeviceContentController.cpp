/*
 * Hands the strip's selection to the page host and keeps the strip clear of the page's settings
 * column. Stretch notifications change one stored inset, and both they and resize events end in
 * the same layout step, so the strip's width follows from the page's width and that inset alone.
 */
#include "pages/VXDeviceContentController.h"

#include "devices/core/VXDeviceManager.h"
#include "pages/VXDeviceDetailController.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDeviceTabServices.h"

#include <QResizeEvent>

VXDeviceContentController::VXDeviceContentController(VXDeviceTabServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    resize(1138, 720);
    // The page host first: its removal handler runs before the strip's.
    detailController_ = new VXDeviceDetailController(*services_.pages, this, services_.pageServices);
    listController_ = new VXDeviceListController(this, services_, this);
    listController_->raise();
    stretchToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kVXDeviceDetailViewStretchNotification),
        [this](const platform::Notification& notification) { viewStretch(notification); }, this);
    // Qt holds back a hidden widget's resize event until it is shown, so the children are placed
    // here once by hand.
    layoutContent();
}

VXDeviceContentController::~VXDeviceContentController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(stretchToken_);
}

void VXDeviceContentController::deviceListDidSelected(std::int64_t index)
{
    // Every new page starts with its settings column shown.
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kVXDeviceDetailViewStretchNotification),
                                                       {{QString::fromLatin1(kVXDeviceDetailViewStretchKey), false}});
    const QList<VXUSBDevicePtr>& devices = services_.manager().devices();
    if (index < 0 || index >= devices.size()) {
        return;
    }
    const VXUSBDevicePtr device = devices.at(index);
    // The index goes first: setDevice() copies it into the context the new page is built from,
    // which would otherwise carry the previous selection's index.
    detailController_->setDeviceIndex(index);
    detailController_->setDevice(device);
    listController_->raise();
}

void VXDeviceContentController::viewStretch(const platform::Notification& notification)
{
    const bool stretched = notification.userInfo.value(QString::fromLatin1(kVXDeviceDetailViewStretchKey)).toBool();
    stripRightInset_ = stretched ? 0 : kSettingWidth;
    layoutContent();
}

void VXDeviceContentController::layoutContent()
{
    detailController_->setGeometry(rect());
    // At 1138 × 720 the strip starts at y 480 and is 850 wide with the column shown, 1138 with it
    // out. A page narrower than the inset gives width 0, not a negative one.
    listController_->setGeometry(0, height() - kStripHeight, std::max(0, width() - stripRightInset_), kStripHeight);
}

void VXDeviceContentController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutContent();
}
