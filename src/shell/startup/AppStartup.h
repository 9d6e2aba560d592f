#pragma once

#include "platform/core/Services.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {
class Updater;
}

// The start-up steps of the application that need no window, and its termination notice.
//
// launch() runs, in this order, on the main thread: the configuration file and environment
// switch (and the choice of update feed), the start line in the log, the clean-up of logs older
// than 30 days, the logger's minimum level (0 in test mode, 1 otherwise), a line naming the
// service settings file read (or the paths looked at), and the toast that tells the user when the
// desktop could not open a browser. applicationWillTerminate() ends the log with a last line. The window-side
// steps (status item, home controller, showing the window) follow in the application; then
// afterWindowShown() starts the background update check when the user asked for update notices.
//
// Threads: main thread only.
class AppStartup {
public:
    static inline constexpr char kVXAppFinishNotification[] = "kVXAppFinishNotification";
    static inline constexpr char kUpdateAlertDefault[] = "KestrovaUpdateAlert";
    static inline constexpr char kUserNotificationAlertAllowDefault[] = "userNotificationAlertAllow";
    static inline constexpr int kLogRetentionDays = 30;
    static inline constexpr char kStartLineFormat[] = "*** KESTROVA *** started, version: %s (%s)  log path: %s";
    static inline constexpr char kDebugModeLine[] = "environment: debug mode";
    static inline constexpr char kProductModeLine[] = "environment: product mode";
    static inline constexpr char kServicesFileLineFormat[] = "service settings: read from %s";
    static inline constexpr char kNoServicesFileLineFormat[] =
        "service settings: none found (looked for %s and %s), the services that need them are off";
    static inline constexpr char kStopLine[] = "*** KESTROVA *** stopped";

    // Hooks into the self-update service, which lives elsewhere; unset hooks are skipped.
    struct UpdaterHooks {
        std::function<void(const QUrl& feedUrl)> setFeedUrl;
        std::function<void()> checkForUpdatesInBackground;
    };

    // The hooks that drive the application's self-updater.
    static UpdaterHooks hooksFor(platform::Updater& updater);

    // With the current context's defaults, settings and notification centre.
    AppStartup(QString shortVersion, QString buildNumber, UpdaterHooks hooks = {});
    AppStartup(QString shortVersion, QString buildNumber, UpdaterHooks hooks, platform::Services platform);

    // The window-less launch steps, in order.
    void launch();
    // Reads the configuration file into the switches and points the updater at the feed of the
    // chosen environment.
    void getKestrovaConfig();
    // After the window is shown: a background update check when "KestrovaUpdateAlert" is on.
    void afterWindowShown();
    // Posts "kVXAppFinishNotification" (no object, no user info).
    void applicationWillTerminate();
    // Whether user notifications are shown while the application is active.
    static bool shouldPresentNotification();

    bool testMode() const { return testMode_; }
    // The feed chosen by getKestrovaConfig(); empty when that host is not configured.
    QUrl feedUrl() const { return feedUrl_; }

private:
    QString shortVersion_;
    QString buildNumber_;
    UpdaterHooks hooks_;
    platform::Services platform_;
    bool testMode_ = false;
    QUrl feedUrl_;
};
