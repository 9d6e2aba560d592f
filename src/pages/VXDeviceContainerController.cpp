#include "pages/VXDeviceContainerController.h"

#include "devices/core/VXDeviceManager.h"
#include "pages/VXDeviceContentController.h"
#include "pages/VXDeviceTabServices.h"
#include "pages/VXNoDeviceController.h"

#include <QResizeEvent>

VXDeviceContainerController::VXDeviceContainerController(VXDeviceTabServices services, QWidget* parent)
    : VXBaseViewController(parent), services_(std::move(services))
{
    resize(1138, 720);
    noDeviceController_ = new VXNoDeviceController(this);
    contentController_ = new VXDeviceContentController(services_, this);
    // The no-device page lies above the content page.
    noDeviceController_->raise();
    noDeviceController_->setGeometry(rect());
    contentController_->setGeometry(rect());

    auto& center = platform::NotificationCenter::defaultCenter();
    matchToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceMactchNotification), [this](const platform::Notification&) { choosePage(); }, this);
    removeToken_ = center.addObserver(
        QString::fromLatin1(VXDeviceRemoveNotification), [this](const platform::Notification&) { choosePage(); }, this);
}

VXDeviceContainerController::~VXDeviceContainerController()
{
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(matchToken_);
    center.removeObserver(removeToken_);
}

void VXDeviceContainerController::choosePage()
{
    const bool hasDevices = !services_.manager().devices().isEmpty();
    contentController_->setVisible(hasDevices);
    noDeviceController_->setVisible(!hasDevices);
}

void VXDeviceContainerController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    noDeviceController_->setGeometry(rect());
    contentController_->setGeometry(rect());
}
