/*
 * Checks a feed for a newer release and, when there is one, asks through the driver or opens its
 * download page. User and background checks share check(); the flag passed in decides whether the
 * driver hears of errors and of being up to date, while the signals are emitted either way. One
 * check runs at a time: checking_ is set before the fetch and cleared when its callback runs.
 */
#include "platform/update/Updater.h"

#include "platform/browser/UrlOpener.h"
#include "platform/core/PlatformLog.h"
#include "platform/core/UserDefaults.h"
#include "platform/update/UpdaterUserDriver.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace platform {

Updater::Updater(QString installedVersion, UserDefaults& defaults, std::shared_ptr<UpdaterUserDriver> driver,
                 QObject* parent)
    : QObject(parent),
      installedVersion_(std::move(installedVersion)),
      defaults_(defaults),
      driver_(std::move(driver)),
      network_(new QNetworkAccessManager(this))
{
}

Updater::~Updater() = default;

bool Updater::automaticallyChecksForUpdates() const
{
    // Read from the stored defaults on each call, not kept here. check() does not look at this
    // setting, so whether to start a background check is up to the caller.
    return defaults_.boolForKey(QLatin1String(kAutomaticChecksDefault));
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    defaults_.setBool(QLatin1String(kAutomaticChecksDefault), on);
}

bool Updater::automaticallyDownloadsUpdates() const
{
    return defaults_.boolForKey(QLatin1String(kAutomaticDownloadsDefault));
}

void Updater::setAutomaticallyDownloadsUpdates(bool on)
{
    defaults_.setBool(QLatin1String(kAutomaticDownloadsDefault), on);
}

void Updater::checkForUpdates()
{
    check(true);
}

void Updater::checkForUpdatesInBackground()
{
    check(false);
}

void Updater::fetchFeed(const QUrl& url, std::int64_t timeoutMs, QObject* context, AppcastLoader::Done done)
{
    AppcastLoader::load(*network_, url, timeoutMs, context, std::move(done));
}

void Updater::check(bool userInitiated)
{
    if (checking_) {
        return; // the running check answers for both
    }
    // This branch returns before checking_ is set, so a later check can run once there is a feed
    // address.
    if (feedURL_.isEmpty()) {
        const QString reason = QLatin1String(kNoFeedReason);
        PLATFORM_LOG(PlatformLogLevel::Info, QStringLiteral("update check skipped: %1").arg(reason));
        if (userInitiated && driver_) {
            driver_->showUpdaterError(reason);
        }
        emit didAbortWithError(reason);
        return;
    }
    // Set before the fetch, since the loader answers within the call when the address is not http
    // or https. The callback clears the flag; set afterwards, it would stay true and block later
    // checks.
    checking_ = true;
    QPointer<Updater> self(this);
    fetchFeed(
        feedURL_, kCheckTimeoutMs, this,
        [self, userInitiated](const std::optional<Appcast>& feed, const QString& error) {
            if (!self) {
                return;
            }
            // Cleared first, so that a slot or driver reached below may start the next check.
            self->checking_ = false;
            if (!feed) {
                PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("update check failed: %1").arg(error));
                if (userInitiated && self->driver_) {
                    self->driver_->showUpdaterError(error);
                }
                emit self->didAbortWithError(error);
                return;
            }
            const std::optional<AppcastItem> item = feed->newestItemNewerThan(self->installedVersion_);
            if (!item) {
                PLATFORM_LOG(PlatformLogLevel::Info,
                             QStringLiteral("update check: %1 is the newest version").arg(self->installedVersion_));
                if (userInitiated && self->driver_) {
                    self->driver_->showUpToDate(self->installedVersion_);
                }
                emit self->didNotFindUpdate();
                return;
            }
            PLATFORM_LOG(PlatformLogLevel::Info,
                         QStringLiteral("update check: version %1 is available").arg(item->displayVersion()));
            emit self->didFindValidUpdate(*item);
            const QString openedBefore = self->defaults_.stringForKey(QLatin1String(kOpenedReleaseDefault));
            // With automatic downloads on and "2.1" stored, a background check that finds 2.1
            // again goes on to the driver's question, while one that finds 2.2 stores it and opens
            // its page.
            if (!userInitiated && self->automaticallyDownloadsUpdates() && openedBefore != item->displayVersion()) {
                // What an automatic download can be here: the browser is sent to the
                // release's download page without the question first, once per release (a
                // release left uninstalled would open it at every launch). A check the user
                // asked for still asks, as the user is there to answer.
                PLATFORM_LOG(PlatformLogLevel::Info,
                             QStringLiteral("update check: opening the download page of %1 (automatic)")
                                 .arg(item->displayVersion()));
                self->defaults_.setValue(QLatin1String(kOpenedReleaseDefault), item->displayVersion());
                self->openDownloadPage(*item);
                return;
            }
            if (self->driver_) {
                // The answer may come after this callback has ended, so the lambda holds its own
                // copy of the item and a guarded pointer to the updater.
                const AppcastItem found = *item;
                self->driver_->showUpdateFound(found, userInitiated, [self, found](bool download) {
                    if (self && download) {
                        self->openDownloadPage(found);
                    }
                });
            }
        });
}

void Updater::openDownloadPage(const AppcastItem& item)
{
    // The release's web page is tried first, then the enclosures in feed order. The first address
    // that UrlOpener accepts is opened and the rest are ignored; when none is accepted, only the
    // log tells.
    QStringList candidates{item.link};
    for (const AppcastEnclosure& enclosure : item.enclosures) {
        candidates.append(enclosure.url);
    }
    for (const QString& candidate : candidates) {
        const QUrl url(candidate);
        if (UrlOpener::isOpenable(url)) {
            UrlOpener::openURL(url);
            return;
        }
    }
    PLATFORM_LOG(PlatformLogLevel::Warn,
                 QStringLiteral("update %1 names no web address that may be opened").arg(item.displayVersion()));
}

} // namespace platform
