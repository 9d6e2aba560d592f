#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Applies a coefficient payload at once, without saving it: 00 then the payload.
class RealTimeUpdatePeqCmd : public BaseRcpPacket {
public:
    explicit RealTimeUpdatePeqCmd(int handle);
    ~RealTimeUpdatePeqCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::vector<std::uint8_t> mPeqPayload;
};

} // namespace chipsdk
