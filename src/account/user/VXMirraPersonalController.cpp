#include "account/user/VXMirraPersonalController.h"

#include "account/user/VXAccountSecurityView.h"
#include "account/user/VXPersonInfoView.h"

VXMirraPersonalController::VXMirraPersonalController(QWidget* parent) : VXBaseViewController(parent)
{
    resize(kRootWidth, kRootHeight);
    // The bar reports its first title while it is being made, before the two views exist.
    tabbar_ = VXMirraTitleTabbar::titleTabbar(
        {QStringLiteral("Personal_Information"), QStringLiteral("Account_Security")}, 8, 2, true, this, this);
    tabbar_->setObjectName(QStringLiteral("personalTabbar"));
    personInfoView_ = new VXPersonInfoView(this);
    accountSecurityView_ = new VXAccountSecurityView(this);
    layoutViews();
    titleTabBarSelectedIndex(0);
}

void VXMirraPersonalController::titleTabBarSelectedIndex(int index)
{
    if (personInfoView_ == nullptr || accountSecurityView_ == nullptr) {
        return;
    }
    personInfoView_->setVisible(index == 0);
    accountSecurityView_->setVisible(index == 1);
}

void VXMirraPersonalController::layoutViews()
{
    tabbar_->setGeometry(0, 0, width(), kTabbarHeight);
    const QRect below(0, kTabbarHeight, width(), height() - kTabbarHeight);
    personInfoView_->setGeometry(below);
    accountSecurityView_->setGeometry(below);
}

void VXMirraPersonalController::resizeEvent(QResizeEvent* event)
{
    VXBaseViewController::resizeEvent(event);
    layoutViews();
}
