#pragma once

#include "platform/update/Appcast.h"

#include <QObject>
#include <QUrl>

#include <cstdint>
#include <functional>

class QNetworkAccessManager;

namespace platform {

// Fetches an update feed and parses it, without blocking anything.
//
// Only http and https addresses are fetched. The request gives up after `timeoutMs` of the
// platform clock, and as soon as more than Appcast::kMaxBytes arrive; a reply with a status
// outside 200–299 is a failure (an error page is not a feed). The callback runs exactly once, on
// the main thread, unless `context` is destroyed first.
//
// Threads: main thread only.
class AppcastLoader {
public:
    using Done = std::function<void(const std::optional<Appcast>& feed, const QString& error)>;

    static void load(QNetworkAccessManager& network, const QUrl& url, std::int64_t timeoutMs, QObject* context,
                     Done done);
};

} // namespace platform
