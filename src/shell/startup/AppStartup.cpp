#include "shell/startup/AppStartup.h"

#include "foundation/config/KestrovaConfig.h"
#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/browser/UrlOpener.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/ServiceSettings.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/Updater.h"
#include "widgets/toast/VXToast.h"

#include <QPointer>

AppStartup::AppStartup(QString shortVersion, QString buildNumber, UpdaterHooks hooks)
    : AppStartup(std::move(shortVersion), std::move(buildNumber), std::move(hooks),
                 platform::Services::fromCurrentContext())
{
}

AppStartup::AppStartup(QString shortVersion, QString buildNumber, UpdaterHooks hooks, platform::Services platform)
    : shortVersion_(std::move(shortVersion)),
      buildNumber_(std::move(buildNumber)),
      hooks_(std::move(hooks)),
      platform_(std::move(platform))
{
}

AppStartup::UpdaterHooks AppStartup::hooksFor(platform::Updater& updater)
{
    QPointer<platform::Updater> target(&updater);
    return UpdaterHooks{[target](const QUrl& feedUrl) {
                            if (target) {
                                target->setFeedURL(feedUrl);
                            }
                        },
                        [target] {
                            if (target) {
                                target->checkForUpdatesInBackground();
                            }
                        }};
}

void AppStartup::getKestrovaConfig()
{
    KestrovaConfig::load();
    testMode_ = KestrovaConfig::isTestMode();
    feedUrl_ = KestrovaConfig::updateFeedUrl(testMode_);
    if (hooks_.setFeedUrl) {
        hooks_.setFeedUrl(feedUrl_);
    }
}

void AppStartup::launch()
{
    getKestrovaConfig();

    // Creates the logger (folder and today's file) unless a configuration error already did. A
    // log file that could not be opened is not named as if it existed: the line says why instead.
    VXLogger* logger = VXLogger::sharedLogger();
    const QString openError = logger->openError();
    const QString logPath =
        openError.isEmpty() ? logger->currentLogFilePath() : QStringLiteral("none (%1)").arg(openError);
    VX_LOG_INFO(kStartLineFormat, qUtf8Printable(shortVersion_), qUtf8Printable(buildNumber_), qUtf8Printable(logPath));
    // Queued after the start line, so the line is in today's file before old files go.
    logger->cleanLogsOlderThanDays(kLogRetentionDays);

    // Both lines are always written: in test mode the level is still 0 when the line is logged,
    // in production mode it is already 1, which INFO passes.
    if (platform_.defaults->boolForKey(QLatin1String(KestrovaConfig::kDebugOrReleaseDefault))) {
        VX_LOG_INFO(kDebugModeLine);
        logger->setMinLevel(VXLogger::Debug);
    } else {
        logger->setMinLevel(VXLogger::Info);
        VX_LOG_INFO(kProductModeLine);
    }
    // Which deployment settings this run has: most "not configured" answers trace back to this.
    const QString servicesFile = platform_.settings->sourcePath();
    if (servicesFile.isEmpty()) {
        VX_LOG_INFO(kNoServicesFileLineFormat, qUtf8Printable(platform::ServiceSettings::userFilePath()),
                    qUtf8Printable(platform::ServiceSettings::systemFilePath()));
    } else {
        VX_LOG_INFO(kServicesFileLineFormat, qUtf8Printable(servicesFile));
    }
    // A link whose browser never comes up would otherwise look like a dead control.
    platform::UrlOpener::setFailureNotice([](const QUrl& url) {
        VXToast::sheetWithTitle(VXLocalized("BrowserNotOpened").arg(url.toDisplayString(QUrl::RemoveUserInfo)));
    });
    if (feedUrl_.isEmpty()) {
        VX_LOG_INFO("update feed: no host configured for the %s environment, update checks are off",
                    testMode_ ? "test" : "production");
    }
}

void AppStartup::afterWindowShown()
{
    if (platform_.defaults->boolForKey(QLatin1String(kUpdateAlertDefault)) && hooks_.checkForUpdatesInBackground) {
        hooks_.checkForUpdatesInBackground();
    }
}

void AppStartup::applicationWillTerminate()
{
    platform_.notifications->post(QLatin1String(kVXAppFinishNotification));
    // The last line of a clean exit: a log that ends without it ended in a crash or a kill.
    VX_LOG_INFO(kStopLine);
    VXLogger::sharedLogger()->flush();
}

bool AppStartup::shouldPresentNotification()
{
    return platform::UserDefaults::standard().boolForKey(QLatin1String(kUserNotificationAlertAllowDefault));
}
