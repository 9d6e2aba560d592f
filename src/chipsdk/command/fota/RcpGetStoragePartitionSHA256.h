#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads the SHA-256 of a flash block of one side, for comparison with the firmware file's block.
class RcpGetStoragePartitionSHA256 : public BaseFotaRcpPacket {
public:
    explicit RcpGetStoragePartitionSHA256(int handle);
    ~RcpGetStoragePartitionSHA256() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mRole = 0;
    std::uint8_t mStorageType = 0xFF;
    std::uint32_t mPartitionAddress = 0;
    std::uint32_t mPartitionLength = 0;
};

} // namespace chipsdk
