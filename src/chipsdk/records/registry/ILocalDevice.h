#pragma once

#include "chipsdk/command/lea/LEAStatusResult.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace chipsdk {

// The USB-attached device's table of the remote LE Audio devices its dongle reaches, as the LE Audio and
// product-category tasks keep it up to date. A remote device's handle is the local device's handle with the
// dongle's number for it in the low byte; the remote device itself is found through
// IDeviceRegistry::GetHandlerByHandle of that handle.
//
// Threads: any thread; implementations guard the table.
class ILocalDevice {
public:
    virtual ~ILocalDevice() = default;

    // Enters or updates the remote device the record describes: an entry with the same address takes the
    // record's values (its handle unless the record's is 0xFF); otherwise an entry with the record's handle is
    // replaced by a new remote device that starts with the local device's settings, unless the record's handle
    // names no device (0 or 0xFF).
    virtual void UpdateRemoteDeviceStatus(const LEAStatusResult& status) = 0;
    virtual std::size_t GetRemoteDeviceCount() const = 0;
    // The address of the remote device whose handle has the low byte of `handle`; empty when there is none.
    virtual std::vector<std::uint8_t> QueryRemoteDeviceAddress(unsigned short handle) const = 0;
};

} // namespace chipsdk
