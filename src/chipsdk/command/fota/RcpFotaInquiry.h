#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks the device for its firmware partition (storage type, address, length), stores them in the
// handle's update state and checks that the agent's firmware file fits the partition.
class RcpFotaInquiry : public BaseFotaRcpPacket {
public:
    explicit RcpFotaInquiry(int handle);
    ~RcpFotaInquiry() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
