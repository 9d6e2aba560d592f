#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Reads which blocks of a flash range are erased, for the agent (role 0) or the partner (1):
// the result carries the bitmap and the role's erase bit counter in the update state grows by
// the number of blocks the range covers.
class RcpStorageGetPartitionErasedStatus : public BaseFotaRcpPacket {
public:
    explicit RcpStorageGetPartitionErasedStatus(int handle);
    ~RcpStorageGetPartitionErasedStatus() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mRole = 0;
    std::uint8_t mStorageType = 0xFF;
    std::uint32_t mPartitionAddress = 0;
    std::uint32_t mPartitionLength = 0;
};

} // namespace chipsdk
