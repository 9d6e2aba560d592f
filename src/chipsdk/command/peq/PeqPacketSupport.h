#pragma once

#include "chipsdk/peq/PeqDataMap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace chipsdk::peqpacket {

// The equaliser state of a packet's handle (never null for a packet's 16-bit handle).
inline std::shared_ptr<PeqData> peqDataOf(std::uint16_t handle)
{
    return PeqDataMap::getInstance()->GetPeqData(handle);
}

// A 2-byte NV key as the store holds it, least significant byte first; a key that was never set
// reads as 0.
inline std::uint16_t nvKeyOf(const std::vector<std::uint8_t>& key)
{
    const std::uint16_t low = key.size() > 0 ? key[0] : 0;
    const std::uint16_t high = key.size() > 1 ? key[1] : 0;
    return static_cast<std::uint16_t>(low | (high << 8));
}

} // namespace chipsdk::peqpacket
