/*
 * Turns Qt's reachability and transport medium into the status numbers of NetworkReachability. The
 * direct query, the first delivery and the change signals all go through statusOf(), which gives
 * kUnknown for a null information object.
 */
#include "platform/network/SystemNetworkReachability.h"

#include "platform/core/PlatformLog.h"

#include <QNetworkInformation>

namespace platform {

namespace {

QNetworkInformation* loadedInformation()
{
    // The static initialiser runs once per process, so a failed load is neither tried nor logged
    // again.
    static const bool loaded = [] {
        const bool ok = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        if (!ok) {
            PLATFORM_LOG(PlatformLogLevel::Info,
                         QStringLiteral("no network information backend: reachability stays unknown"));
        }
        return ok;
    }();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

std::int64_t statusOf(const QNetworkInformation* information)
{
    if (information == nullptr) {
        return NetworkReachability::kUnknown;
    }
    switch (information->reachability()) {
        case QNetworkInformation::Reachability::Unknown:
            return NetworkReachability::kUnknown;
        case QNetworkInformation::Reachability::Disconnected:
        case QNetworkInformation::Reachability::Local:
            return NetworkReachability::kNotReachable;
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Online:
            break;
    }
    // Only Site and Online get here. A medium other than Cellular, an unknown one included, gives
    // 2.
    return information->transportMedium() == QNetworkInformation::TransportMedium::Cellular
               ? NetworkReachability::kReachableViaCellular
               : NetworkReachability::kReachableViaWiFiOrEthernet;
}

} // namespace

SystemNetworkReachability::SystemNetworkReachability() = default;

std::int64_t SystemNetworkReachability::currentStatus() const
{
    return statusOf(loadedInformation());
}

void SystemNetworkReachability::startMonitoring(Handler handler)
{
    handler_ = std::move(handler);
    QNetworkInformation* information = loadedInformation();
    if (information != nullptr) {
        // Drops the connections of an earlier call; otherwise a second startMonitoring() would
        // deliver each change twice.
        disconnect(information, nullptr, this, nullptr);
        auto deliver = [this, information] {
            if (handler_) {
                handler_(statusOf(information));
            }
        };
        connect(information, &QNetworkInformation::reachabilityChanged, this, deliver);
        // Needed beside the first signal: a move from Wi-Fi to cellular can turn 2 into 1 while
        // reachability stays Online.
        connect(information, &QNetworkInformation::transportMediumChanged, this, deliver);
    }
    // Runs without a backend too: the handler then hears -1 once.
    if (handler_) {
        handler_(statusOf(information));
    }
}

} // namespace platform
