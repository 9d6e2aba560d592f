#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the update state of both sides; the result carries four bytes: the agent's state, then
// the partner's (each unsigned 16-bit little-endian).
class DualRcpQueryState : public BaseFotaRcpPacket {
public:
    explicit DualRcpQueryState(int handle);
    ~DualRcpQueryState() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
