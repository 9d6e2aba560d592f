#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the same update state (its low 16 bits) to both sides.
class DualRcpWriteState : public BaseFotaRcpPacket {
public:
    explicit DualRcpWriteState(int handle);
    ~DualRcpWriteState() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint32_t mFotaState = 0;
};

} // namespace chipsdk
