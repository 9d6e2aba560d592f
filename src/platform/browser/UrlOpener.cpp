#include "platform/browser/UrlOpener.h"

#include "platform/core/PlatformLog.h"

#include <QDesktopServices>

#include <mutex>

namespace platform {
namespace {

std::mutex handlerMutex;
UrlOpener::Handler& testHandler()
{
    static UrlOpener::Handler handler;
    return handler;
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
        PLATFORM_LOG(PlatformLogLevel::Warn, QStringLiteral("refused to open an address that is not http or https: %1")
                                                 .arg(url.toDisplayString(QUrl::RemoveUserInfo).left(200)));
        return false;
    }
    Handler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = testHandler();
    }
    if (handler) {
        return handler(url);
    }
    return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandlerForTesting(Handler handler)
{
    std::lock_guard lock(handlerMutex);
    testHandler() = std::move(handler);
}

} // namespace platform
