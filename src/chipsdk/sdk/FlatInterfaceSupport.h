#pragma once

#include "chipsdk/control/MarloBaseDevice.h"
#include "chipsdk/control/MarloLocalDevice.h"
#include "chipsdk/sdk/ZozevaVEV.h"

#include <cstddef>
#include <cstdio>
#include <memory>

// What the flat interface's functions share (not part of the interface).
namespace chipsdk::flat {

// The device a handle names in the registry in force (the local device, or a remote device behind it), or nothing.
inline std::shared_ptr<MarloBaseDevice> deviceOf(unsigned short handle)
{
    return ZozevaVEV::getInstance()->GetDeviceByHandle(handle);
}

// The local device of the handle's entry, only when the handle names that local device itself (low byte 0).
inline std::shared_ptr<MarloLocalDevice> localDeviceOf(unsigned short handle)
{
    if ((handle & 0xFF) != 0) return nullptr;
    return ZozevaVEV::getInstance()->GetLocalDeviceByHandle(handle);
}

// Runs `operation` on the handle's device; nothing for a handle that names none.
template <typename Operation>
void withDevice(unsigned short handle, Operation&& operation)
{
    if (auto device = deviceOf(handle)) operation(*device);
}

// Copies a text cut to fit `size` bytes with its terminator.
inline void copyText(char* destination, std::size_t size, const char* text)
{
    if (destination == nullptr || size == 0) return;
    std::snprintf(destination, size, "%s", text != nullptr ? text : "");
}

} // namespace chipsdk::flat
