#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks a paired device for both partitions (agent and partner), stores them in the handle's update
// state and checks that each side's firmware file fits its partition.
class DualRcpFotaInquiry : public BaseFotaRcpPacket {
public:
    explicit DualRcpFotaInquiry(int handle);
    ~DualRcpFotaInquiry() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;
};

} // namespace chipsdk
