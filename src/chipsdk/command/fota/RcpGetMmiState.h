#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the device's MMI state; the result is the state byte.
class RcpGetMmiState : public BaseFotaRcpPacket {
public:
    explicit RcpGetMmiState(int handle);
    ~RcpGetMmiState() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    static constexpr std::uint32_t kFailureResultCode = 5002;
};

} // namespace chipsdk
