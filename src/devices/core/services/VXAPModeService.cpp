#include "devices/core/services/VXAPModeService.h"

#include <mutex>

namespace {

class NoAccessPointController final : public VXAPModeService {
public:
    void updateQLXListWithDevice(const std::shared_ptr<VXHIDDevice>&) override {}
    void removeDeviceWithUSBInfo(const VXUSBInfoPtr&) override {}
};

std::mutex serviceMutex;
std::shared_ptr<VXAPModeService>& serviceSlot()
{
    static std::shared_ptr<VXAPModeService> service = std::make_shared<NoAccessPointController>();
    return service;
}

} // namespace

std::shared_ptr<VXAPModeService> VXAPModeService::manager()
{
    std::lock_guard lock(serviceMutex);
    return serviceSlot();
}

void VXAPModeService::setManager(std::shared_ptr<VXAPModeService> service)
{
    std::lock_guard lock(serviceMutex);
    serviceSlot() = service ? std::move(service) : std::make_shared<NoAccessPointController>();
}
