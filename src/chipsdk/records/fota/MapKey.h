#pragma once

#include <cstdint>

namespace chipsdk {

// Key of the single-device compare table: blocks are found by flash address alone, so two keys
// with the same address are the same key whatever their flag.
struct MapKey {
    std::uint32_t mAddress = 0;
    std::uint8_t mFlag = 0;

    bool operator<(const MapKey& other) const { return mAddress < other.mAddress; }
};

} // namespace chipsdk
