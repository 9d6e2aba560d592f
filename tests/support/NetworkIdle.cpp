#include "support/NetworkIdle.h"

#include "support/EventLoop.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

namespace testsupport {

bool waitForIdleNetwork(QNetworkAccessManager& access)
{
    // Replies are the session's children until they are deleted after their handler ran.
    const auto idle = [&access] {
        const QList<QNetworkReply*> replies = access.findChildren<QNetworkReply*>();
        return std::all_of(replies.begin(), replies.end(),
                           [](const QNetworkReply* reply) { return reply->isFinished(); });
    };
    constexpr int kChainBound = 16; // requests one handler after the other may start
    for (int round = 0; round < kChainBound; ++round) {
        if (!processEventsUntil(idle)) return false;
        processPendingEvents();
        if (idle()) return true;
    }
    return false;
}

} // namespace testsupport
