/*
 * Keeps the process's reachability monitor in the current AppContext; the lookup passes a factory
 * for the Qt-backed monitor, and the setter stores a given one instead.
 */
#include "platform/network/NetworkReachability.h"

#include "platform/core/AppContext.h"
#include "platform/network/SystemNetworkReachability.h"

namespace platform {

std::shared_ptr<NetworkReachability> NetworkReachability::shared()
{
    return AppContext::current().get<NetworkReachability>([] { return std::make_shared<SystemNetworkReachability>(); });
}

void NetworkReachability::setShared(std::shared_ptr<NetworkReachability> monitor)
{
    AppContext::current().set<NetworkReachability>(std::move(monitor));
}

} // namespace platform
