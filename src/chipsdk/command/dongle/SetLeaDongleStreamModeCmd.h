#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Sets the LE Audio dongle's stream mode (RCP id 0x2205). The frame checks alone accept the
// answer; no result.
class SetLeaDongleStreamModeCmd : public BaseRcpPacket {
public:
    SetLeaDongleStreamModeCmd(int handle, unsigned char mode);
    ~SetLeaDongleStreamModeCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    std::uint8_t mStreamMode = 0;
};

} // namespace chipsdk
