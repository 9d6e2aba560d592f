#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Whether the machine can reach the network, in the status values the cloud client reports:
// -1 unknown, 0 not reachable, 1 reachable over a cellular link, 2 reachable over Wi-Fi or
// Ethernet.
//
// Threads: main thread only; status changes are delivered on the main thread.
class NetworkReachability {
public:
    static constexpr std::int64_t kUnknown = -1;
    static constexpr std::int64_t kNotReachable = 0;
    static constexpr std::int64_t kReachableViaCellular = 1;
    static constexpr std::int64_t kReachableViaWiFiOrEthernet = 2;

    using Handler = std::function<void(std::int64_t status)>;

    virtual ~NetworkReachability() = default;

    virtual std::int64_t currentStatus() const = 0;
    // Delivers the current status once and then every change to `handler` (replacing an earlier
    // handler).
    virtual void startMonitoring(Handler handler) = 0;

    // The monitor of the process (the system's, through Qt's network information backends) unless
    // a test installed another.
    static std::shared_ptr<NetworkReachability> shared();
    static void setShared(std::shared_ptr<NetworkReachability> monitor);
};

} // namespace platform
