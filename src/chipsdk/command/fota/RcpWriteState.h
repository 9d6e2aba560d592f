#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the update state of one device (its low 16 bits).
class RcpWriteState : public BaseFotaRcpPacket {
public:
    explicit RcpWriteState(int handle);
    ~RcpWriteState() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint32_t mFotaState = 0;
};

} // namespace chipsdk
