#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Keep-alive of a running update, for the agent or the client side.
class RcpFotaPing : public BaseFotaRcpPacket {
public:
    explicit RcpFotaPing(int handle);
    ~RcpFotaPing() override;

    std::vector<std::uint8_t> genRcpPacket();

    AgentClientEnum mAgentClient = AgentClientEnum::AGENT;
};

} // namespace chipsdk
