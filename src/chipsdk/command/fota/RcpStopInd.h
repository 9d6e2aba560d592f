#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <array>
#include <cstdint>
#include <vector>

namespace chipsdk {

// The indication that echoes the three bytes of the device's stop request; nothing answers it.
class RcpStopInd : public BaseFotaRcpPacket {
public:
    explicit RcpStopInd(int handle);
    ~RcpStopInd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::array<std::uint8_t, 3> mStopBytes{};
};

} // namespace chipsdk
