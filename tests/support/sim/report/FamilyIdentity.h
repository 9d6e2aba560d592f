#pragma once

#include "support/sim/SimDevice.h"

#include <QString>

#include <cstdint>

namespace sim {

// The identity a family simulator plugs by default: the company's vendor id, one HID interface
// and the product id, name and serial number that tell the families apart.
inline SimIdentity familyIdentity(std::uint16_t productId, const QString& productName, const QString& serialNumber)
{
    SimIdentity identity;
    identity.productId = productId;
    identity.productName = productName;
    identity.serialNumber = serialNumber;
    return identity;
}

} // namespace sim
