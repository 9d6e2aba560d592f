#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads whether the wireless partner is connected. A state below 3 claims the response with a
// failed status (REMOTE_NOT_CONNECTED, result code 5002); the result is the state byte.
class RcpCheckConnState : public BaseFotaRcpPacket {
public:
    explicit RcpCheckConnState(int handle);
    ~RcpCheckConnState() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    static constexpr std::uint32_t kNotConnectedResultCode = 5002;
    // States from this value on mean the partner is connected.
    static constexpr std::uint8_t kConnectedState = 3;
};

} // namespace chipsdk
