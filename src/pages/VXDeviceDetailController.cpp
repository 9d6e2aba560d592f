#include "pages/VXDeviceDetailController.h"

#include "devices/core/VXDeviceManager.h"
#include "foundation/log/VXLogger.h"
#include "pages/VXDeviceDetailView.h"
#include "pages/VXDevicePageRegistry.h"

#include <QResizeEvent>

#include <algorithm>

VXDeviceDetailController::VXDeviceDetailController(const VXDevicePageRegistry& pages, QWidget* parent,
                                                   std::shared_ptr<const PageServices> services)
    : VXBaseViewController(parent), pages_(pages), services_(std::move(services))
{
    resize(1138, 720);
    removeToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VXDeviceRemoveNotification),
        [this](const platform::Notification& notification) { hidRemove(notification); }, this);
}

VXDeviceDetailController::~VXDeviceDetailController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(removeToken_);
    // Cached control pages that are not shown have no parent: they are ours to delete.
    for (VXDeviceDetailView* page : std::as_const(controlViews_)) {
        if (page->parent() == nullptr) {
            delete page;
        }
    }
    // A page taken off by a nil device is parentless too.
    if (detailView_ && detailView_->parent() == nullptr && !controlViews_.contains(detailView_.data())) {
        delete detailView_.data();
    }
}

void VXDeviceDetailController::releasePage(VXDeviceDetailView* page)
{
    if (page == nullptr) {
        return;
    }
    page->hide();
    page->setParent(nullptr);
    if (!controlViews_.contains(page)) {
        // The page goes later, from the event loop; its conversation with the device ends now.
        page->closeSession();
        page->deleteLater();
    }
}

void VXDeviceDetailController::setDevice(const VXUSBDevicePtr& device)
{
    device_ = device;
    VXDeviceDetailView* previous = detailView_.data();
    if (previous != nullptr) {
        previous->hide();
        previous->setParent(nullptr);
    }
    if (!device) {
        // The old page stays referenced until a new one replaces it, as its view is already off.
        return;
    }
    VX_LOG_INFO("Device loaded, vid: 0x%04x, pid: 0x%04x", device->vendor_id(), device->product_id());

    VXDevicePageRegistry::Context context;
    context.controller = this;
    context.device = device;
    context.deviceType = device->deviceType();
    context.deviceIndex = deviceIndex_;
    context.product = &device->product();
    context.services = services_.get();
    VXDeviceDetailView* page = pages_.createPage(context);
    detailView_ = page;
    if (page != nullptr && context.product->has(devices::ProductFlag::kControlButton)) {
        const bool cached = std::any_of(controlViews_.cbegin(), controlViews_.cend(),
                                        [&](VXDeviceDetailView* candidate) { return candidate->device() == device; });
        if (!cached) {
            controlViews_.append(page);
        }
    }
    releasePage(previous != page ? previous : nullptr);

    if (page == nullptr) {
        VX_LOG_INFO("detail view not load");
        return;
    }
    VX_LOG_INFO("detail view loaded: %s", page->metaObject()->className());
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
    page->setDevice(device);
}

void VXDeviceDetailController::hidRemove(const platform::Notification& notification)
{
    const VXUSBDevicePtr removed =
        notification.userInfo.value(QString::fromLatin1(kDeviceNotificationDeviceKey)).value<VXUSBDevicePtr>();
    const bool shownLeft = removed && device_ && removed.get() == device_.get();
    VXDeviceDetailView* shown = detailView_.data();
    // Cached pages of buttons that have been closed go at every removal, not only at the shown
    // device's: a button plugged and unplugged again and again while another device's page is
    // shown would otherwise leave a page, with its session and its record, behind each time. The
    // shown page goes only when its own device leaves.
    QList<VXDeviceDetailView*> kept;
    QList<VXDeviceDetailView*> dropped;
    for (VXDeviceDetailView* cachedPage : std::as_const(controlViews_)) {
        const VXUSBDevicePtr cachedDevice = cachedPage->device();
        if ((cachedDevice && cachedDevice->isOpen()) || (cachedPage == shown && !shownLeft)) {
            kept.append(cachedPage);
        } else {
            dropped.append(cachedPage);
        }
    }
    controlViews_ = kept;
    for (VXDeviceDetailView* cachedPage : std::as_const(dropped)) {
        if (cachedPage != shown) {
            cachedPage->closeSession();
            cachedPage->deleteLater();
        }
    }
    if (!shownLeft) {
        return;
    }
    detailView_ = nullptr;
    releasePage(shown);
    device_.reset();
}

void VXDeviceDetailController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    if (detailView_) {
        detailView_->setGeometry(rect());
    }
}
