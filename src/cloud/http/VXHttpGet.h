#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// A plain HTTP GET for the few early callers that only need a body: the no-device page's banner
// file and the carousel's pictures. The cloud client will take over these calls with its shared
// session (base URL, request logging, image cache); until then this is the whole of it.
//
// The request bypasses any local cache and gives up after `kTimeoutMs`. The body is handed over
// unparsed. A reply with a status outside 200–299, a transport error or a time-out is a failure.
// Exactly one of the two callbacks runs, on the main thread, also when the call was made on
// another thread.
//
// Threads: any thread may call get(); the request itself runs on the main thread.
class VXHttpGet {
public:
    static constexpr int kTimeoutMs = 15000;

    using Success = std::function<void(const QByteArray& body)>;
    // `status` is the HTTP status when the server answered, else 0.
    using Failure = std::function<void(const QString& error, int status)>;

    static void get(const QUrl& url, Success success, Failure failure);
};
