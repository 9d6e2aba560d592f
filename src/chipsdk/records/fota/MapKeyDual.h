#pragma once

#include <cstdint>

namespace chipsdk {

// Key of the paired compare table: ordered by side first (0 agent, 1 partner), then by flash
// address, so every agent block comes before every partner block.
struct MapKeyDual {
    std::uint32_t mAddress = 0;
    std::uint8_t mRole = 0;

    bool operator<(const MapKeyDual& other) const
    {
        if (mRole != other.mRole) return mRole < other.mRole;
        return mAddress < other.mAddress;
    }
};

} // namespace chipsdk
