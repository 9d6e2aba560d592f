#pragma once

#include "chipsdk/records/registry/IDeviceRegistry.h"

#include <memory>
#include <utility>

namespace chipsdk {

// The process-wide access point to the device registry. Until the SDK facade installs itself
// (or a test installs a stand-in) it is an empty registry: no devices, relay destination 0, 0.
//
// Threads: every member may be called from any thread; a packet that is building or parsing
// keeps the registry it took alive while another thread installs a new one.
class DeviceRegistry {
public:
    // The registry in force; never null.
    static std::shared_ptr<IDeviceRegistry> current();
    // Puts `registry` in force (null restores the empty one) and returns the previous one.
    static std::shared_ptr<IDeviceRegistry> install(std::shared_ptr<IDeviceRegistry> registry);
};

// Installs a registry for the lifetime of the object and restores the previous one afterwards.
class ScopedDeviceRegistry {
public:
    explicit ScopedDeviceRegistry(std::shared_ptr<IDeviceRegistry> registry)
        : mPrevious(DeviceRegistry::install(std::move(registry)))
    {
    }
    ~ScopedDeviceRegistry() { DeviceRegistry::install(std::move(mPrevious)); }
    ScopedDeviceRegistry(const ScopedDeviceRegistry&) = delete;
    ScopedDeviceRegistry& operator=(const ScopedDeviceRegistry&) = delete;

private:
    std::shared_ptr<IDeviceRegistry> mPrevious;
};

} // namespace chipsdk
