#pragma once

#include <cstdint>

namespace chipsdk {

// The two-byte destination that relayed frames carry.
struct MarloRelayDst {
    uint8_t dstType = 0;
    uint8_t dstId = 0;

    MarloRelayDst() = default;
    MarloRelayDst(unsigned char type, unsigned char id) : dstType(type), dstId(id) {}

    // dstType in the low byte, so that writing it least significant byte first puts dstType on the wire first.
    uint16_t toRaw() const { return static_cast<uint16_t>(dstType | (dstId << 8)); }
};

} // namespace chipsdk
