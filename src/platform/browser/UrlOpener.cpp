/*
 * Checks a web address, then passes it to the handler installed in the current application context
 * or, without one, to QDesktopServices. The setters and openURL() share one mutex-guarded record,
 * from which openURL() copies both callbacks before running either. A refused address returns
 * false without reaching the handler or the failure notice.
 */
#include "platform/browser/UrlOpener.h"

#include "platform/core/AppContext.h"
#include "platform/core/PlatformLog.h"

#include <QDesktopServices>

#include <mutex>

namespace platform {
namespace {

// The handler a test installed, one per application context.
struct InstalledHandler {
    std::mutex mutex;
    UrlOpener::Handler handler;
    UrlOpener::FailureNotice failureNotice;
};

std::shared_ptr<InstalledHandler> installedHandler()
{
    return AppContext::current().get<InstalledHandler>([] { return std::make_shared<InstalledHandler>(); });
}

} // namespace

bool UrlOpener::isOpenable(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool UrlOpener::openURL(const QUrl& url)
{
    if (!isOpenable(url)) {
        // The user name and password are stripped and the text is cut to 200 characters, which
        // keeps them and overlong addresses out of the log.
        PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("refused to open an address that is not http or https: %1")
                                                 .arg(url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
        return false;
    }
    Handler handler;
    FailureNotice notice;
    {
        // Both callbacks run after this block has released the lock: std::mutex is not recursive,
        // so a callback that called one of the setters would otherwise deadlock.
        const std::shared_ptr<InstalledHandler> installed = installedHandler();
        std::lock_guard lock(installed->mutex);
        handler = installed->handler;
        notice = installed->failureNotice;
    }
    const bool opened = handler ? handler(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("the desktop could not open a browser for %1")
                                                 .arg(url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
        if (notice) {
            notice(url);
        }
    }
    return opened;
}

void UrlOpener::setFailureNotice(FailureNotice notice)
{
    const std::shared_ptr<InstalledHandler> installed = installedHandler();
    std::lock_guard lock(installed->mutex);
    installed->failureNotice = std::move(notice);
}

void UrlOpener::setHandlerForTesting(Handler handler)
{
    const std::shared_ptr<InstalledHandler> installed = installedHandler();
    std::lock_guard lock(installed->mutex);
    installed->handler = std::move(handler);
}

} // namespace platform
