#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks one side to check the integrity of the written image; the result is the recipient byte
// the device names.
class RcpCheckIntegrity : public BaseFotaRcpPacket {
public:
    explicit RcpCheckIntegrity(int handle);
    ~RcpCheckIntegrity() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    AgentClientEnum mAgentClient = AgentClientEnum::AGENT;
};

} // namespace chipsdk
