/*
 * Downloads a feed without blocking and hands the parsed result or an error text to one callback.
 * The time limit and the size limit each set a flag and abort the reply, so both end up in the
 * finished handler, which tells the outcomes apart.
 */
#include "platform/update/AppcastLoader.h"

#include "platform/core/ClockTimer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <memory>

namespace platform {

void AppcastLoader::load(QNetworkAccessManager& network, const QUrl& url, std::int64_t timeoutMs, QObject* context,
                         Done done)
{
    QPointer<QObject> guard(context);
    // A guard whose object is gone looks the same as one made from null; this flag lets a call
    // without a context still get its answer.
    const bool hasContext = context != nullptr;
    // Shared by all copies of report, so the first answer uses up the callback for the others too.
    auto finish = std::make_shared<Done>(std::move(done));
    auto report = [guard, hasContext, finish](const std::optional<Appcast>& feed, const QString& error) {
        if (!*finish || (hasContext && guard.isNull())) {
            return;
        }
        const Done callback = std::move(*finish);
        *finish = nullptr;
        callback(feed, error);
    };

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        // This answer comes inside load() itself, so a caller must have its state ready before
        // calling.
        report(std::nullopt, QStringLiteral("the feed address is not an http or https address"));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QPointer<QNetworkReply> reply = network.get(request);
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);

    // The flag is set before abort() because abort() emits finished at once, and the handler reads
    // it there.
    ClockTimer::singleShot(timeoutMs, reply, [reply, timedOut] {
        if (reply && reply->isRunning()) {
            *timedOut = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge](qint64 received, qint64) {
        if (received > Appcast::kMaxBytes && reply && reply->isRunning()) {
            *tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, report, timedOut, tooLarge] {
        reply->deleteLater();
        // The flags are tested before the reply's error, as an aborted reply carries an error as
        // well, which would hide the cause.
        if (*timedOut) {
            report(std::nullopt, QStringLiteral("the feed did not answer in time"));
            return;
        }
        if (*tooLarge) {
            report(std::nullopt, QStringLiteral("the feed is larger than %1 bytes").arg(Appcast::kMaxBytes));
            return;
        }
        // A 404 has an error code above this range and goes on to the status check, which reports
        // the number.
        if (reply->error() != QNetworkReply::NoError &&
            reply->error() < QNetworkReply::ContentAccessDenied) { // transport errors, not HTTP statuses
            report(std::nullopt, reply->errorString());
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            report(std::nullopt, QStringLiteral("the feed answered with HTTP status %1").arg(status));
            return;
        }
        QString error;
        // One byte over the limit is read so that a body too large reaches parse() as 1048577
        // bytes and is refused, not cut to fit.
        std::optional<Appcast> feed = Appcast::parse(reply->read(Appcast::kMaxBytes + 1), &error);
        report(feed, error);
    });
}

} // namespace platform
