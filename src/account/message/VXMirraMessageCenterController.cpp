#include "account/message/VXMirraMessageCenterController.h"

#include "account/message/VXMirraMessageView.h"

#include <QShowEvent>

VXMirraMessageCenterController::VXMirraMessageCenterController(VXMessageCenterServices services, QWidget* parent)
    : VXBaseViewController(parent)
{
    setObjectName(QStringLiteral("messageCenterPage"));
    resize(kViewWidth, kViewHeight);
    msgView_ = new VXMirraMessageView(std::move(services), this);
    msgView_->setGeometry(rect());
}

void VXMirraMessageCenterController::viewWillAppear()
{
    msgView_->loadMessageListNewData();
}

void VXMirraMessageCenterController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    // The window coming back from being minimised is no new appearance of the tab.
    if (!event->spontaneous()) {
        viewWillAppear();
    }
}

void VXMirraMessageCenterController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    msgView_->setGeometry(rect());
}
