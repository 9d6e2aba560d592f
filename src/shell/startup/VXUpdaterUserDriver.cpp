/*
 * Turns the updater's three outcomes into alerts: a release found, nothing newer, and a failed
 * check. Updater wording goes through text(), while the OK buttons and the message for a missing
 * feed come from VXLocalized. Only the alert for a found release carries an answer back, through
 * the reply callback.
 */
#include "shell/startup/VXUpdaterUserDriver.h"

#include "foundation/language/VXLanguageManager.h"
#include "foundation/log/VXLogger.h"
#include "platform/update/Updater.h"
#include "shell/ShellServices.h"
#include "widgets/alert/VXAlert.h"

#include <QCoreApplication>

namespace {
constexpr qint64 kPlainAlert = 0;
constexpr qint64 kSuccessAlert = 1;
constexpr qint64 kFailureAlert = 2;
// Position in the button list that showUpdateFound passes: Later is 0 and Download is 1, so
// reordering that list means changing this value.
constexpr qint64 kDownloadButton = 1;
} // namespace

VXUpdaterUserDriver::VXUpdaterUserDriver() : VXUpdaterUserDriver(ShellServices::currentLanguage()) {}

VXUpdaterUserDriver::VXUpdaterUserDriver(platform::Lazy<VXLanguageManager> language) : language_(std::move(language)) {}

QString VXUpdaterUserDriver::text(const char* key) const
{
    const QString name = QString::fromUtf8(key);
    // A user who follows the system reads the table the system language chose.
    const std::shared_ptr<VXLanguageManager> language = language_.get();
    return language->updaterStringForKey(name, language->localStringbyKey(name));
}

void VXUpdaterUserDriver::showUpdateFound(const platform::AppcastItem& item, bool, std::function<void(bool)> reply)
{
    // The first placeholder takes the offered release and the second the running version, so the
    // order of the arguments matters to every translation.
    const QString message = text(kFoundMessageKey).arg(item.displayVersion(), QCoreApplication::applicationVersion());
    VXAlert::alertWithType(kPlainAlert, text(kFoundTitleKey), message, {text(kLaterKey), text(kDownloadKey)},
                           [reply = std::move(reply)](qint64 index) {
                               if (reply) {
                                   // Any index other than 1 replies false, so only the download
                                   // button accepts.
                                   reply(index == kDownloadButton);
                               }
                           });
}

void VXUpdaterUserDriver::showUpToDate(const QString& installedVersion)
{
    VXAlert::alertWithType(kSuccessAlert, text(kUpToDateTitleKey), text(kUpToDateMessageKey).arg(installedVersion),
                           {VXLocalized("OK")}, {});
}

void VXUpdaterUserDriver::showUpdaterError(const QString& reason)
{
    // The reason itself goes only to the log; the alert shows one of two fixed messages, chosen by
    // an exact match with kNoFeedReason.
    VX_LOG_INFO("update check failed: %s", qUtf8Printable(VXLogger::outsideText(reason)));
    // "Try again later" would be wrong when no feed is configured: no later try can succeed.
    const QString message = reason == QLatin1String(platform::Updater::kNoFeedReason)
                                ? VXLocalized(kNotConfiguredMessageKey)
                                : text(kErrorMessageKey);
    VXAlert::alertWithType(kFailureAlert, text(kErrorTitleKey), message, {VXLocalized("OK")}, {});
}
