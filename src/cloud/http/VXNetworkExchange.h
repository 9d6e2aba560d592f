#pragma once

#include "cloud/http/VXNetworkError.h"
#include "cloud/http/VXNetworkTask.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// One request of the cloud client carried out to its single end: the reply judged (status 200 to
// 299 and an accepted content type, unless `judgeReply` is off), the time-out on the platform
// clock, the reply size cap, cancellation through the task. Used by VXNetworkManager only.
//
// Threads: main thread; the closures run there.
struct VXNetworkExchange {
    VXNetworkTaskPtr task;
    std::int64_t timeoutMs = 0;
    qint64 maxReplyBytes = 0;
    bool judgeReply = true;
    std::function<void(const VXNetworkTaskPtr&, const QByteArray&)> success;
    std::function<void(const VXNetworkTaskPtr&, const VXNetworkError&)> failure;

    // Sends `request` on `access` (with `body`, or `multipart`, which it takes over).
    static void run(QNetworkAccessManager& access, const QNetworkRequest& request, const QByteArray& verb,
                    const QByteArray& body, QHttpMultiPart* multipart, VXNetworkExchange exchange);
    static void deliverFailure(const VXNetworkExchange& exchange, const VXNetworkError& error);

private:
    static void finish(const VXNetworkExchange& exchange, QNetworkReply* reply, bool tooLarge);
};
