#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Commits the new firmware of the microcontroller attached to the chip (RCP id 0x1102, payload
// 55 55). The frame checks alone accept the answer; no result.
class RcpMcuFwCommit : public BaseFotaRcpPacket {
public:
    explicit RcpMcuFwCommit(int handle);
    ~RcpMcuFwCommit() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
