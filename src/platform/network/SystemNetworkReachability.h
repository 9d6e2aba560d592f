#pragma once

#include "platform/network/NetworkReachability.h"

#include <QObject>

namespace platform {

// Reachability from Qt's network information backend (NetworkManager on Linux). Without a
// backend (no NetworkManager on the system bus, containers) the status stays unknown (-1).
//
// A link that only reaches the local network counts as not reachable: the maker's services are
// on the internet. A site-wide or internet connection counts as reachable, over a cellular link
// when the backend says so.
//
// Threads: main thread only.
class SystemNetworkReachability final : public QObject, public NetworkReachability {
    Q_OBJECT
public:
    SystemNetworkReachability();

    std::int64_t currentStatus() const override;
    void startMonitoring(Handler handler) override;

private:
    Handler handler_;
};

} // namespace platform
