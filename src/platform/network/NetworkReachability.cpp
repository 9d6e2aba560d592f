#include "platform/network/NetworkReachability.h"

#include "platform/core/SharedInstance.h"
#include "platform/network/SystemNetworkReachability.h"

namespace platform {

namespace {

SharedInstance<NetworkReachability>& holder()
{
    static auto* instance = new SharedInstance<NetworkReachability>;
    return *instance;
}

} // namespace

std::shared_ptr<NetworkReachability> NetworkReachability::shared()
{
    return holder().get([] { return std::make_shared<SystemNetworkReachability>(); });
}

void NetworkReachability::setShared(std::shared_ptr<NetworkReachability> monitor)
{
    holder().set(std::move(monitor));
}

} // namespace platform
