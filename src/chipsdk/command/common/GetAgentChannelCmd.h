#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks which audio channel the agent earbud plays (RCP id 0x0CD4); the result is the channel
// byte behind the status.
class GetAgentChannelCmd : public BaseRcpPacket {
public:
    explicit GetAgentChannelCmd(int handle);
    ~GetAgentChannelCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
