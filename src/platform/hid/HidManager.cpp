#include "platform/hid/HidManager.h"

#include "platform/core/AppContext.h"
#include "platform/modules/BackendModule.h"

namespace platform {

namespace {

// The HID manager while the backends are unavailable: the platform cannot watch devices.
class UnavailableHidManager : public HidManager {
public:
    bool open(const std::vector<Matching>&, Handlers) override { return false; }
    bool close() override { return true; }
    void deliverPendingReports(const HidDeviceRef&) override {}
};

} // namespace

std::shared_ptr<HidManager> HidManager::createReal()
{
    if (const BackendTable* backends = BackendModule::table()) {
        return backends->createHidManager();
    }
    return std::make_shared<UnavailableHidManager>();
}

std::shared_ptr<HidManager> HidManager::shared()
{
    return AppContext::current().get<HidManager>([] { return createReal(); });
}

void HidManager::setShared(std::shared_ptr<HidManager> manager)
{
    AppContext::current().set<HidManager>(std::move(manager));
}

bool HidManager::matches(const std::vector<Matching>& matching, std::uint32_t vendorId, std::uint32_t productId)
{
    for (const Matching& entry : matching) {
        if (entry.vendorId == vendorId && entry.productId == productId) {
            return true;
        }
    }
    return false;
}

} // namespace platform
