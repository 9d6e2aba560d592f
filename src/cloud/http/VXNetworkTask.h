#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <memory>

class QNetworkReply;

// One request of the cloud client, from its start until its closure has run. The caller may keep
// it to cancel the request (its failure closure then runs with a "cancelled" error) or to read
// the status and headers of the reply afterwards.
//
// Threads: main thread only.
class VXNetworkTask {
public:
    explicit VXNetworkTask(QUrl url) : url_(std::move(url)) {}

    QUrl url() const { return url_; }
    // The HTTP status of the reply; 0 before it came or when none came.
    int statusCode() const { return statusCode_; }
    QList<QPair<QByteArray, QByteArray>> responseHeaders() const { return responseHeaders_; }
    bool isFinished() const { return finished_; }
    bool isCancelled() const { return cancelled_; }

    // Stops the request; nothing happens once it has finished.
    void cancel();

private:
    friend class VXNetworkManager;
    friend struct VXNetworkExchange;

    QUrl url_;
    QPointer<QNetworkReply> reply_;
    int statusCode_ = 0;
    QList<QPair<QByteArray, QByteArray>> responseHeaders_;
    bool finished_ = false;
    bool cancelled_ = false;
    bool timedOut_ = false;
};

using VXNetworkTaskPtr = std::shared_ptr<VXNetworkTask>;
