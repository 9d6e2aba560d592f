#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the LE Audio dongle's stream mode (RCP id 0x2206); the result is byte 7.
class GetLeaDongleStreamModeCmd : public BaseRcpPacket {
public:
    explicit GetLeaDongleStreamModeCmd(int handle);
    ~GetLeaDongleStreamModeCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
