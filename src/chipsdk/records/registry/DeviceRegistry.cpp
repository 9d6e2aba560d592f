#include "chipsdk/records/registry/DeviceRegistry.h"

#include <mutex>

namespace chipsdk {

namespace {

class EmptyDeviceRegistry final : public IDeviceRegistry {
public:
    std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short) const override { return nullptr; }
    MarloRelayDst GetRelayDst() const override { return MarloRelayDst(); }
    void SetRelayDst(MarloRelayDst) override {} // no SDK, nobody to remember it for
};

struct RegistrySlot {
    std::mutex mutex;
    std::shared_ptr<IDeviceRegistry> registry = std::make_shared<EmptyDeviceRegistry>();
};

RegistrySlot& slot()
{
    static RegistrySlot instance;
    return instance;
}

} // namespace

std::shared_ptr<IDeviceRegistry> DeviceRegistry::current()
{
    auto& registrySlot = slot();
    std::lock_guard lock(registrySlot.mutex);
    return registrySlot.registry;
}

std::shared_ptr<IDeviceRegistry> DeviceRegistry::install(std::shared_ptr<IDeviceRegistry> registry)
{
    if (!registry) registry = std::make_shared<EmptyDeviceRegistry>();
    auto& registrySlot = slot();
    std::lock_guard lock(registrySlot.mutex);
    registrySlot.registry.swap(registry);
    return registry;
}

} // namespace chipsdk
