#pragma once

#include "widgets/account/VXMirraTitleTabbar.h"
#include "widgets/account/VXTesselImgTextButton.h"
#include "widgets/base/VXBaseViewController.h"

class VXAccountSecurityView;
class VXPersonInfoView;

// The account tab's page while a user is signed in: a title bar with "Personal_Information" and
// "Account_Security" over two views sharing the area under it, the profile view and the account
// security view. Switching titles only hides one and shows the other; both keep their state for
// the life of the page.
//
// Threads: main thread only.
class VXMirraPersonalController : public VXBaseViewController, public VXMirraTitleTabbarDelegate {
    Q_OBJECT
public:
    static constexpr int kRootWidth = 1138;
    static constexpr int kRootHeight = 720;
    static constexpr int kTabbarHeight = 60;

    explicit VXMirraPersonalController(QWidget* parent = nullptr);

    VXMirraTitleTabbar* tabbar() const { return tabbar_; }
    VXPersonInfoView* personInfoView() const { return personInfoView_; }
    VXAccountSecurityView* accountSecurityView() const { return accountSecurityView_; }

    void titleTabBarSelectedIndex(int index) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();

    VXMirraTitleTabbar* tabbar_ = nullptr;
    VXPersonInfoView* personInfoView_ = nullptr;
    VXAccountSecurityView* accountSecurityView_ = nullptr;
};
