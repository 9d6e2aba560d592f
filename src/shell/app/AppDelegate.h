#pragma once

#include "foundation/audio/VXMuteWatch.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "shell/ShellServices.h"
#include "shell/home/VXHomeController.h"
#include "shell/startup/AppStartup.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>

class VXMainWindow;
class VXPopover;
class VXStatusItem;

// Runs the start-up of the program on the main thread, owns the main window, its root controller
// and the status item, and answers the reopen, last-window and termination questions.
//
// Start-up (applicationDidFinishLaunching), in this order: configuration file and environment
// switch, start line in the log, clean-up of old logs, minimum log level (AppStartup); the
// window's native side, unshown; the home controller on tab 0; the window brought to the front
// with its minimum content size; the firmware-manifest mode service; the user-notification
// decision. What the window's first frame does not show waits until that frame is on screen
// (VXFirstFrame), and then comes in this order: the status item with the icon of the current mute
// state (it talks to the desktop's tray over the session bus and asks the audio server), the window
// icon, the device layer's start (with its half-second spin) and the other tabs, the background
// update check when the user asked for update notices, the mute watch, and, queued behind them, the
// automatic log-in (it reads the keyring).
//
// Pages reach the home controller through shared()->mainController(); a language change replaces it,
// so nothing keeps it.
//
// Threads: main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // 0.7 × 1138 and 0.7 × 720 in double precision: the smallest content the window allows.
    static inline constexpr double kMinContentWidth = 0.7 * 1138;
    static inline constexpr double kMinContentHeight = 0.7 * 720;
    static inline constexpr char kMuteLogo[] = "MuteLogo";
    static constexpr int kMuteLogoSize = 32;
    // Should the window never paint (minimised, no screen), the work held for its first frame
    // goes after this long.
    static constexpr std::int64_t kFirstFrameFallbackMs = 1000;
    // Log lines that mark where the work held for the first frame starts.
    static inline constexpr char kFirstFrameLineFormat[] =
        "the window's first frame is painted, %lld ms after it was shown: the rest of the start-up follows";
    static inline constexpr char kFirstFrameFallbackLineFormat[] =
        "the window has not been painted after %lld ms: the rest of the start-up follows all the same";
    // What the window says when an end of the program, the session or the system meets a firmware
    // upgrade that writes (VXUpgradeGuard): localisation keys.
    static inline constexpr char kQuitWaitsForUpgradeKey[] = "QuitWaitsForUpgrade";
    static inline constexpr char kLogoutWaitsForUpgradeKey[] = "LogoutWaitsForUpgrade";
    static inline constexpr char kSystemEndsDuringUpgradeKey[] = "SystemEndsDuringUpgrade";

    struct Hooks {
        AppStartup::UpdaterHooks updater;
        // Creates the firmware-manifest mode service.
        std::function<void()> createModeManager;
        // Whether to follow the system's microphone mute (off in tests that drive it by hand).
        bool watchMute = true;
    };

    // Builds its home controllers from the pages and services of the current application context.
    AppDelegate(QString shortVersion, QString buildNumber);
    AppDelegate(QString shortVersion, QString buildNumber, Hooks hooks);
    // With the shell's part of the services the composition root made.
    AppDelegate(QString shortVersion, QString buildNumber, Hooks hooks, ShellServices services);
    ~AppDelegate() override;

    // The application's delegate while one exists (one per application context).
    static AppDelegate* shared();

    void applicationDidFinishLaunching();
    // A new home controller becomes the window's content and selects `index`; the previous one goes
    // with everything it owns.
    void buildMainControllerAndSelectedIndex(int index);
    // Brings the window back and to the front; always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return true; }
    // Posts "kVXAppFinishNotification", once.
    void applicationWillTerminate();
    // An end that waits for a firmware upgrade: the window comes forward and says why.
    void tellWhyTheEndWaits(VXUpgradeGuard::EndRequest request);
    // Whether user notifications are shown while the application is active ("userNotificationAlertAllow").
    bool userNotificationCenterShouldPresentNotification() const;
    bool isUserNotificationDelegate() const { return notificationDelegate_; }

    VXMainWindow* window() const { return window_.get(); }
    VXHomeController* mainController() const { return mainController_.data(); }
    AppStartup& startup() { return startup_; }

    // Status item and its popover.
    void addStatusItem();
    void statusButtonOnClick();
    // Shows `controller` (taken over) in a new popover under the status item; a previous popover is
    // dropped without being closed. Clicking anywhere else closes it (isPopUp stays set).
    void showPopOver(QWidget* controller);
    void closePopOver();
    bool isPopUp() const { return isPopUp_; }
    // Null until the window's first frame is on screen (see above).
    VXStatusItem* statusItem() const { return statusItem_.get(); }
    VXPopover* popover() const { return popover_.get(); }
    // Follows a change of the all-inputs-muted state: the popover once per muted period, and the icon.
    void followMuteState(bool allMuted);
    // Where the popover's arrow points, in screen coordinates, and on which side the box opens.
    QPointF popoverAnchor(int* position) const;
    // The area the popover stays inside (screen coordinates): the screen the icon is on, or, where
    // the desktop does not say where the icon is, the free area of the primary screen.
    QRect popoverArea() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFirstFrame();
    void setWindowIcon();

    ShellServices services_;
    AppStartup startup_;
    Hooks hooks_;
    std::unique_ptr<VXMainWindow> window_;
    QPointer<VXHomeController> mainController_;
    std::unique_ptr<VXStatusItem> statusItem_;
    std::unique_ptr<VXPopover> popover_;
    // The application's mute listener, which the status item follows while the delegate lives.
    std::shared_ptr<VXMuteWatch> muteWatch_;
    // The mute watch has set the status icon: the start's own reading, if later, is older.
    bool muteStateFollowed_ = false;
    VXMuteWatch::Subscription muteObserver_;
    bool isPopUp_ = false;
    bool notificationDelegate_ = false;
    bool terminated_ = false;
};
