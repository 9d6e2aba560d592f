#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the device's update state; the result carries the state's two bytes (little-endian).
class RcpFotaQueryState : public BaseFotaRcpPacket {
public:
    explicit RcpFotaQueryState(int handle);
    ~RcpFotaQueryState() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
