/*
 * Carries one request from sending to the single call of one of its closures. run() sends it and
 * arms two guards, a size cap and a timer, which both stop the reply with abort(), so a stopped
 * request arrives at the same finished signal as a completed one. The handler of that signal
 * passes the exchange to finish(), which picks one outcome from the marks left on the task, the
 * cap's flag and the reply's own state. A mark therefore has to be set before the abort that goes
 * with it.
 */
#include "cloud/http/VXNetworkExchange.h"

#include "cloud/http/VXNetworkManager.h"
#include "platform/core/Clock.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Cuts off the header's parameters and lowers the case, so "Text/HTML; charset=utf-8" becomes
// "text/html" and can be compared with the accepted list. Without the header the result is empty.
QString mimeTypeOf(const QNetworkReply* reply)
{
    const QString header = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    return header.section(QLatin1Char(';'), 0, 0).trimmed().toLower();
}

bool isAcceptableContentType(const QString& mimeType)
{
    // The comparison is exact: a related type such as "application/problem+json" is refused until
    // it has its own entry, and so is an empty type.
    return std::any_of(VXNetworkManager::kAcceptableContentTypes.begin(),
                       VXNetworkManager::kAcceptableContentTypes.end(),
                       [&mimeType](const char* accepted) { return mimeType == QLatin1String(accepted); });
}

// The error of a transport failure (no usable HTTP status).
VXNetworkError transportError(const QNetworkReply* reply)
{
    // Errors without a case below keep this code; the reply's own text still tells them apart.
    int code = VXNetworkError::kUnknown;
    switch (reply->error()) {
        case QNetworkReply::HostNotFoundError:
            code = VXNetworkError::kCannotFindHost;
            break;
        case QNetworkReply::ConnectionRefusedError:
            code = VXNetworkError::kCannotConnectToHost;
            break;
        case QNetworkReply::TimeoutError:
            code = VXNetworkError::kTimedOut;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            code = VXNetworkError::kSecureConnectionFailed;
            break;
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            code = VXNetworkError::kNetworkConnectionLost;
            break;
        default:
            break;
    }
    return VXNetworkError::make(code, reply->errorString());
}

// Whether the reply ended before the body its headers announced. The transport can report such a
// reply as complete when the close and the last bytes arrive together; only an unencoded body can
// be measured against the announced length.
bool endedShort(const QNetworkReply* reply, const QByteArray& body)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Requests sent by run() are custom operations whose verb sits in an attribute, so the
    // operation alone would not reveal a HEAD.
    const bool head = reply->operation() == QNetworkAccessManager::HeadOperation ||
                      reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "HEAD";
    // These replies carry no body whatever length they announce.
    if (!announced.isValid() || head || status < 200 || status == 204 || status == 304) {
        return false;
    }
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") {
        return false;
    }
    // With 1000 bytes announced, a body of 600 is short; one of 1000 or more is not.
    return body.size() < announced.toLongLong();
}

} // namespace

void VXNetworkExchange::deliverFailure(const VXNetworkExchange& exchange, const VXNetworkError& error)
{
    // Set before the closure runs, so that whatever the closure calls already finds the task
    // finished.
    exchange.task->finished_ = true;
    if (exchange.failure) {
        exchange.failure(exchange.task, error);
    }
}

void VXNetworkExchange::finish(const VXNetworkExchange& exchange, QNetworkReply* reply, bool tooLarge)
{
    const VXNetworkTaskPtr& task = exchange.task;
    // Stored before any verdict, so the task has status and headers whichever closure runs. The
    // status is 0 when no HTTP answer arrived.
    task->statusCode_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    task->responseHeaders_ = reply->rawHeaderPairs();
    // An aborted reply is closed and has nothing more to read.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int status = task->statusCode_;

    // The marks are tested before the reply's own error: an aborted reply reports only that it was
    // cancelled, which transportError() would turn into kUnknown. The time-out comes first and so
    // wins over a cancellation of the same task.
    if (task->timedOut_) {
        deliverFailure(exchange,
                       VXNetworkError::make(VXNetworkError::kTimedOut, QStringLiteral("The request timed out.")));
        return;
    }
    if (tooLarge) {
        deliverFailure(exchange, VXNetworkError::make(VXNetworkError::kReplyTooLarge,
                                                      QStringLiteral("The reply is larger than the client accepts.")));
        return;
    }
    if (task->cancelled_) {
        deliverFailure(exchange, VXNetworkError::make(VXNetworkError::kCancelled, QStringLiteral("cancelled")));
        return;
    }
    // Qt reports an HTTP error status as an error of the reply too; those (codes from 200 up)
    // are judged by their status below. Lower codes are failures of the connection itself,
    // including a connection dropped in the middle of a 200 reply.
    const bool statusArrived = status != 0 && (reply->error() == QNetworkReply::NoError || reply->error() >= 200);
    // A refused connection has status 0 and stops here. A 200 reply cut off midway has Qt's error
    // 2, below 200, and stops here too. A 404 has error 203 and goes on to the status check.
    if (!statusArrived) {
        VXNetworkError error = transportError(reply);
        error.responseData = body;
        deliverFailure(exchange, error);
        return;
    }
    // Tested outside the `judgeReply` block, so a caller that accepts any status still never gets
    // a body known to be cut off as a success.
    if (endedShort(reply, body)) {
        VXNetworkError error =
            VXNetworkError::make(VXNetworkError::kNetworkConnectionLost,
                                 QStringLiteral("The connection closed before the reply was complete."));
        error.statusCode = status;
        error.responseData = body;
        deliverFailure(exchange, error);
        return;
    }
    if (exchange.judgeReply) {
        if (status < 200 || status > 299) {
            VXNetworkError error = VXNetworkError::make(VXNetworkError::kBadServerResponse,
                                                        QStringLiteral("Request failed: HTTP status %1").arg(status));
            error.statusCode = status;
            error.responseData = body;
            deliverFailure(exchange, error);
            return;
        }
        const QString mimeType = mimeTypeOf(reply);
        // An empty body passes with any content type or none, so a 204 reply without the header is
        // a success.
        if (!body.isEmpty() && !isAcceptableContentType(mimeType)) {
            VXNetworkError error =
                VXNetworkError::make(VXNetworkError::kUnacceptableContentType,
                                     QStringLiteral("Request failed: unacceptable content-type: %1").arg(mimeType));
            error.statusCode = status;
            error.responseData = body;
            deliverFailure(exchange, error);
            return;
        }
    }
    task->finished_ = true;
    if (exchange.success) {
        exchange.success(task, body);
    }
}

void VXNetworkExchange::run(QNetworkAccessManager& access, const QNetworkRequest& request, const QByteArray& verb,
                            const QByteArray& body, QHttpMultiPart* multipart, VXNetworkExchange exchange)
{
    // A task handed out by a call from another thread can be cancelled before its queued request
    // gets here. Nothing is sent then, and the multipart has no parent yet, so it is deleted by
    // hand.
    if (exchange.task->cancelled_) {
        delete multipart;
        deliverFailure(exchange, VXNetworkError::make(VXNetworkError::kCancelled, QStringLiteral("cancelled")));
        return;
    }
    QNetworkReply* reply = multipart != nullptr ? access.sendCustomRequest(request, verb, multipart)
                                                : access.sendCustomRequest(request, verb, body);
    // The multipart is read while the request is being sent, so it must live as long as the reply;
    // as the reply's child it is deleted with it.
    if (multipart != nullptr) {
        multipart->setParent(reply);
    }
    exchange.task->reply_ = reply;

    auto tooLarge = std::make_shared<bool>(false);
    const qint64 limit = exchange.maxReplyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, limit](qint64 received, qint64) {
        // A reply of exactly `limit` bytes is accepted. The flag goes up before abort(), which can
        // emit finished before it returns, and it also keeps later progress signals from aborting
        // again.
        if (received > limit && !*tooLarge) {
            *tooLarge = true;
            reply->abort();
        }
    });

    // The timer holds the task weakly, so a pending time-out does not keep a finished task alive.
    std::weak_ptr<VXNetworkTask> weakTask = exchange.task;
    platform::Clock& clock = platform::Clock::instance();
    const platform::Clock::TimerId timeout = clock.schedule(exchange.timeoutMs, [weakTask] {
        const VXNetworkTaskPtr task = weakTask.lock();
        if (task && !task->finished_ && task->reply_) {
            task->timedOut_ = true;
            task->reply_->abort();
        }
    });
    std::shared_ptr<platform::Clock> clockInUse = platform::Clock::shared();
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, exchange = std::move(exchange), tooLarge, timeout, clockInUse]() mutable {
                         // The timer is stopped before the closure runs. The reply is the sender
                         // of the signal being handled, so it is deleted later, from the event
                         // loop, and stays usable for finish() below.
                         clockInUse->cancel(timeout);
                         reply->deleteLater();
                         // The exchange leaves this handler with the reply's end: its task (which the
                         // caller may still hold) lets go of the reply here, not while the reply is
                         // being destroyed, when this handler's captures go with its connection.
                         VXNetworkExchange ended = std::move(exchange);
                         // Moving from a std::function leaves it in an unspecified state; this
                         // assignment makes the capture certainly empty, while `ended` keeps the
                         // closures until finish() returns.
                         exchange = VXNetworkExchange();
                         ended.task->reply_.clear();
                         finish(ended, reply, *tooLarge);
                     });
}
