#pragma once

#include "chipsdk/base/MarloRelayDst.h"
#include "chipsdk/records/registry/ILocalDevice.h"
#include "chipsdk/records/registry/IRegisteredDevice.h"

#include <memory>

namespace chipsdk {

// The view of the SDK's device registry that packets and tasks use: the device object of a handle, the local
// device with its remote-device table, and the relay destination that relayed frames carry. The SDK facade
// implements it; tests use InMemoryDeviceRegistry.
//
// Threads: may be called from any thread.
class IDeviceRegistry {
public:
    virtual ~IDeviceRegistry() = default;

    // The device of `handle` (high byte: the local device's index; low byte 0 for the local
    // device, else the id of a remote device behind it), or nothing when there is none.
    virtual std::shared_ptr<IRegisteredDevice> GetHandlerByHandle(unsigned short handle) const = 0;
    // The remote device whose handle is `remoteHandle` in the list of the local device of `handle`
    // (the local device at index handle >> 8, whatever the low byte), or nothing.
    virtual std::shared_ptr<IRegisteredDevice> GetRemoteDevice(unsigned short handle, unsigned short remoteHandle) const
    {
        (void)handle;
        (void)remoteHandle;
        return nullptr;
    }
    // The local device at index handle >> 8, whatever the low byte, or nothing.
    virtual std::shared_ptr<ILocalDevice> GetLocalHandlerByHandle(unsigned short handle) const
    {
        (void)handle;
        return nullptr;
    }
    // The two destination bytes in front of every relayed frame.
    virtual MarloRelayDst GetRelayDst() const = 0;
    // Stores the destination a partner-status query found.
    virtual void SetRelayDst(MarloRelayDst destination) = 0;
};

} // namespace chipsdk
