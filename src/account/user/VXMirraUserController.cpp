#include "account/user/VXMirraUserController.h"

#include "cloud/user/VXDevicePersonInfo.h"
#include "foundation/log/VXLogger.h"
#include "widgets/account/VXMirraViewUtility.h"

#include <QStackedWidget>

namespace {

QWidget* make(const VXMirraUserController::PageFactory& factory)
{
    return factory ? factory() : nullptr;
}

} // namespace

VXMirraUserController::VXMirraUserController(PageFactory personalPage, PageFactory loginWindow, QWidget* parent)
    : VXBaseViewController(parent), personalPage_(std::move(personalPage)), loginWindow_(std::move(loginWindow))
{
    resize(kRootWidth, kRootHeight);
    tabView_ = new QStackedWidget(this);
    tabView_->setObjectName(QStringLiteral("tabView"));
    tabView_->setFrameShape(QFrame::NoFrame);
    tabView_->setGeometry(rect());
}

VXMirraUserController::~VXMirraUserController() = default;

QWidget* VXMirraUserController::makePersonalPage() const
{
    return make(personalPage_);
}

QWidget* VXMirraUserController::makeLoginWindow()
{
    return make(loginWindow_);
}

void VXMirraUserController::showEvent(QShowEvent* event)
{
    VXBaseViewController::showEvent(event);
    viewWillAppear();
}

void VXMirraUserController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    tabView_->setGeometry(rect());
}

QWidget* VXMirraUserController::currentPage() const
{
    return tabView_->currentWidget();
}

void VXMirraUserController::viewWillAppear()
{
    if (!VXMirraViewUtility::childViewControllers(this).isEmpty()) {
        return;
    }
    const bool signedIn = !VXDevicePersonInfo::sharedInstanced().token().isNull();
    pushViewController(signedIn ? makePersonalPage() : makeLoginWindow());
}

void VXMirraUserController::pushViewController(QWidget* viewController)
{
    if (viewController == nullptr) {
        return;
    }
    tabView_->addWidget(viewController);
    VXMirraViewUtility::addChildViewController(this, viewController);
    tabView_->setCurrentWidget(viewController);
}

void VXMirraUserController::popCurrentViewController()
{
    QWidget* current = tabView_->currentWidget();
    if (current == nullptr) {
        VX_LOG_DEBUG("account tab: nothing to pop");
        return;
    }
    tabView_->setCurrentIndex(tabView_->count() - 1);
    tabView_->removeWidget(current);
    VXMirraViewUtility::removeFromParentViewController(current);
    current->hide();
    current->setParent(nullptr);
    // The page may be popping itself from one of its own handlers.
    current->deleteLater();
}

void VXMirraUserController::popCurrentViewControllerThenPushViewController(QWidget* viewController)
{
    popCurrentViewController();
    pushViewController(viewController);
}

void VXMirraUserController::popAllChildViewControllers()
{
    while (!VXMirraViewUtility::childViewControllers(this).isEmpty() && tabView_->count() > 0) {
        popCurrentViewController();
    }
}
