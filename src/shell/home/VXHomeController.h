#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Services.h"
#include "shell/ShellServices.h"
#include "shell/home/VXHomePages.h"
#include "shell/home/VXHomeServices.h"
#include "shell/tabbar/VXTabBar.h"
#include "widgets/base/VXBaseViewController.h"

#include <QList>
#include <QPointer>

#include <memory>

class QStackedWidget;

// The main window's root controller: the left tab bar, a white header strip and the page container
// with the five pages (0 devices, 1 settings, 2 message centre, 3 support, 4 account). It also lays
// the firmware-upgrade overlay and the incompatible-device notice over everything and signs the
// stored user in again. (The download folder is made by the first download, not here.)
//
// Layout (home view 1138 × 720 by design, and it follows the window): tab bar 68 wide down the left
// edge; header strip from the bar to the right edge, 32 high, half a point below the top; page
// container 12 below the strip and 12 inside the other edges; overlays cover the whole view.
//
// The home controller observes "VXUpgradeViewDismiss" and "kNotSupportDeviceFoundNotification",
// which may be posted on any thread; it acts on the main thread. The automatic log-in (which reads
// the desktop keyring) waits for the window's first frame (VXFirstFrame) and is then queued on the
// main queue, so it never holds up the start.
//
// Threads: main thread only.
class VXHomeController : public VXBaseViewController, public VXTabBarDelegate, public VXCompatibleControllerDelegate {
    Q_OBJECT
public:
    static inline constexpr char VXUpgradeViewDismiss[] = "VXUpgradeViewDismiss";
    static inline constexpr char kNotSupportDeviceFoundNotification[] = "kNotSupportDeviceFoundNotification";
    static inline constexpr char kRemindKeyFormat[] = "REMIND_%1";
    static constexpr int kViewWidth = 1138;
    static constexpr int kViewHeight = 720;
    static constexpr unsigned kBackgroundColor = 0xEEEEEE;
    static constexpr int kHeaderHeight = 32;
    static constexpr int kPageInset = 12;

    // Builds its pages from `pages` and uses `services`; both belong to the application's context
    // and outlive the controller.
    VXHomeController(const VXHomePages& pages, const VXHomeServices& services, QWidget* parent = nullptr);
    // With the pages, services and platform of the shell's part of the composition root's services.
    explicit VXHomeController(const ShellServices& shell, QWidget* parent = nullptr);
    // With the current context's pages and services.
    explicit VXHomeController(QWidget* parent = nullptr);
    ~VXHomeController() override;

    int selectedIndex() const { return selectedIndex_; }
    // Selects the tab through the tab bar, which calls back tabBarSelected().
    void setSelectedIndex(int index);
    void tabBarSelected(int index) override;
    // The page of the selected tab.
    QWidget* currentVC() const;
    const QList<QWidget*>& controllers() const { return controllers_; }
    VXTabBar* tabBar() const { return tabBar_; }
    QStackedWidget* tabView() const { return tabView_; }
    QWidget* headerView() const { return header_; }

    // Signs the stored user in again (see VXAutoLogInService); does nothing without a stored token,
    // account and password.
    void autoLogIn();

    // Builds the upgrade overlay for the device (which starts its download) over the whole view.
    void showUpgradeView(const std::shared_ptr<VXUSBDevice>& device,
                         const std::shared_ptr<VXUpgradeModel>& upgradeModel);
    // Removes the upgrade overlay, later, on the main queue.
    void dissUpgradeView();
    bool isUpgrading() const { return !upgradeVC_.isNull(); }
    QWidget* upgradeVC() const { return upgradeVC_.data(); }

    // Shows the incompatible-device notice, at most once per home controller and never when the
    // user silenced it for this version ("REMIND_<version>").
    void showCompatibleNotice();
    void showCompatibleList() override;
    QWidget* compatibleVC() const { return compatibleVC_.data(); }
    bool hasShownCompatibleNotice() const { return compatibleShown_; }

    // "REMIND_<short version of the application>".
    static QString remindKey();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VXHomeController(const VXHomePages& pages, const VXHomeServices& services, platform::Services platform,
                     QWidget* parent);
    void loadView();
    // The pages of every tab but the devices tab.
    void createOtherPage(int tab);
    void viewDidLoad();
    void layoutViews();
    void coverWholeView(QWidget* overlay);
    void observeOnMainThread(const char* name, void (VXHomeController::*handler)());

    const VXHomePages& pages_;
    const VXHomeServices& services_;
    platform::Services platform_;
    int selectedIndex_ = 0;
    VXTabBar* tabBar_ = nullptr;
    QWidget* header_ = nullptr;
    QStackedWidget* tabView_ = nullptr;
    QList<QWidget*> controllers_;
    QPointer<QWidget> upgradeVC_;
    QPointer<QWidget> compatibleVC_;
    bool compatibleShown_ = false;
    QList<platform::NotificationCenter::Token> observers_;
};
