#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads one side's firmware version text.
class RcpGetAgentClientVersion : public BaseFotaRcpPacket {
public:
    explicit RcpGetAgentClientVersion(int handle);
    ~RcpGetAgentClientVersion() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    AgentClientEnum mAgentClient = AgentClientEnum::AGENT;
};

} // namespace chipsdk
