#pragma once

#include "platform/update/Appcast.h"
#include "platform/update/AppcastLoader.h"

#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

namespace platform {

class UpdaterUserDriver;
class UserDefaults;

// The application's self-updater: one per application.
//
// It reads the update feed (an appcast) from the address the start-up gives it, compares the
// releases with the installed version (VersionComparator) and tells the user through its driver.
// When the user accepts, it opens the release's web page (or, without one, the download address)
// in the browser through UrlOpener (http and https only). It never downloads, installs or runs
// anything itself: the user installs the package the browser fetches.
//
// Checks: checkForUpdates() is the user's "check now" (found, up to date and failures are all
// shown); checkForUpdatesInBackground() tells the user only about a newer release. A check asked
// for while one runs is ignored. The automatic-check and automatic-download switches live in the
// user defaults ("1"/"0"). With automatic downloads on, a background check that finds a newer
// release opens its download page at once instead of asking first: the browser's download is the
// only download there is. It does so once per release: the release whose page was opened is kept
// in the user defaults ("KestrovaUpdaterOpenedRelease"), and a later background find of the same
// release (at every launch while it stays uninstalled) only shows the notice.
//
// Threads: main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    // The reason a check gives when the deployment names no feed.
    static inline constexpr char kNoFeedReason[] = "no update feed is configured";
    static inline constexpr char kAutomaticChecksDefault[] = "KestrovaUpdaterAutomaticChecks";
    static inline constexpr char kAutomaticDownloadsDefault[] = "KestrovaUpdaterAutomaticDownloads";
    // The version of the release whose download page an automatic download opened last.
    static inline constexpr char kOpenedReleaseDefault[] = "KestrovaUpdaterOpenedRelease";
    static constexpr std::int64_t kCheckTimeoutMs = 30000;

    Updater(QString installedVersion, UserDefaults& defaults, std::shared_ptr<UpdaterUserDriver> driver,
            QObject* parent = nullptr);
    ~Updater() override;

    QString installedVersion() const { return installedVersion_; }
    QUrl feedURL() const { return feedURL_; }
    void setFeedURL(const QUrl& url) { feedURL_ = url; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);

    void checkForUpdates();
    void checkForUpdatesInBackground();
    bool isChecking() const { return checking_; }

    // A feed fetched directly (the settings page's own check); shares the updater's network access.
    void fetchFeed(const QUrl& url, std::int64_t timeoutMs, QObject* context, AppcastLoader::Done done);

signals:
    void didFindValidUpdate(const platform::AppcastItem& item);
    void didNotFindUpdate();
    void didAbortWithError(const QString& reason);

private:
    void check(bool userInitiated);
    void openDownloadPage(const AppcastItem& item);

    QString installedVersion_;
    UserDefaults& defaults_;
    std::shared_ptr<UpdaterUserDriver> driver_;
    QNetworkAccessManager* network_ = nullptr;
    QUrl feedURL_;
    bool checking_ = false;
};

} // namespace platform
