#include "devices/core/services/VXAPModeService.h"

#include "platform/core/AppContext.h"

namespace {

class NoAccessPointController final : public VXAPModeService {
public:
    void updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>&) override {}
    void removeDeviceWithUSBInfo(const VXUSBInfoPtr&) override {}
};

} // namespace

std::shared_ptr<VXAPModeService> VXAPModeService::manager()
{
    return platform::AppContext::current().get<VXAPModeService>(
        [] { return std::make_shared<NoAccessPointController>(); });
}

void VXAPModeService::setManager(std::shared_ptr<VXAPModeService> service)
{
    // An empty service puts the one that does nothing back on next use.
    platform::AppContext::current().set<VXAPModeService>(std::move(service));
}
