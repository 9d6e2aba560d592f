#include "shell/home/VXHomeServices.h"

namespace {

struct Services {
    std::shared_ptr<VXAutoLogInService> autoLogIn;
    VXHomeServices::UpgradeOverlayFactory upgradeOverlay;
    VXHomeServices::CompatibleNoticeFactory compatibleNotice;
};

Services& services()
{
    static Services instance;
    return instance;
}

} // namespace

void VXHomeServices::setAutoLogInService(std::shared_ptr<VXAutoLogInService> service)
{
    services().autoLogIn = std::move(service);
}

std::shared_ptr<VXAutoLogInService> VXHomeServices::autoLogInService()
{
    return services().autoLogIn;
}

void VXHomeServices::setUpgradeOverlayFactory(UpgradeOverlayFactory factory)
{
    services().upgradeOverlay = std::move(factory);
}

VXHomeServices::UpgradeOverlayFactory VXHomeServices::upgradeOverlayFactory()
{
    return services().upgradeOverlay;
}

void VXHomeServices::setCompatibleNoticeFactory(CompatibleNoticeFactory factory)
{
    services().compatibleNotice = std::move(factory);
}

VXHomeServices::CompatibleNoticeFactory VXHomeServices::compatibleNoticeFactory()
{
    return services().compatibleNotice;
}

void VXHomeServices::resetForTesting()
{
    services() = Services{};
}
