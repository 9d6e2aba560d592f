#include "cloud/http/VXHttpGet.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/PlatformLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

QNetworkAccessManager& sharedAccessManager()
{
    // Created on the main thread on first use and kept for the life of the process.
    static auto* manager = new QNetworkAccessManager();
    return *manager;
}

void startOnMainThread(const QUrl& url, VXHttpGet::Success success, VXHttpGet::Failure failure)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        PLATFORM_LOG(platform::PlatformLogLevel::Warn, QStringLiteral("GET refused, not an http(s) address"));
        if (failure) {
            failure(QStringLiteral("not an http or https address"), 0);
        }
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(VXHttpGet::kTimeoutMs);
    QNetworkReply* reply = sharedAccessManager().get(request);
    QObject::connect(
        reply, &QNetworkReply::finished, reply, [reply, success = std::move(success), failure = std::move(failure)] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
                if (success) {
                    success(reply->readAll());
                }
                return;
            }
            const QString error = reply->error() != QNetworkReply::NoError
                                      ? reply->errorString()
                                      : QStringLiteral("HTTP status %1").arg(status);
            PLATFORM_LOG(platform::PlatformLogLevel::Warn,
                         QStringLiteral("GET %1 failed: %2")
                             .arg(reply->url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), error));
            if (failure) {
                failure(error, status);
            }
        });
}

} // namespace

void VXHttpGet::get(const QUrl& url, Success success, Failure failure)
{
    platform::DispatchQueue& main = platform::DispatchQueue::main();
    if (main.isCurrent()) {
        startOnMainThread(url, std::move(success), std::move(failure));
        return;
    }
    main.async([url, success = std::move(success), failure = std::move(failure)]() mutable {
        startOnMainThread(url, std::move(success), std::move(failure));
    });
}
