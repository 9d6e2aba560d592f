#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Erases a flash range of the agent; the device echoes the length and address it erased.
class RcpDiffFlashPartitionEraseStorage : public BaseFotaRcpPacket {
public:
    explicit RcpDiffFlashPartitionEraseStorage(int handle);
    ~RcpDiffFlashPartitionEraseStorage() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint32_t mEraseAddress = 0;
    std::uint32_t mEraseLength = 0;
    std::uint8_t mStorageType = 0xFF;
};

} // namespace chipsdk
