#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Erases a flash range on each side; the device echoes each side's storage type, length and
// address, and both addresses must be the ones asked for.
class DualRcpDiffFlashPartitionErase : public BaseFotaRcpPacket {
public:
    explicit DualRcpDiffFlashPartitionErase(int handle);
    ~DualRcpDiffFlashPartitionErase() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mAgentStorageType = 1;
    std::uint32_t mAgentEraseAddress = 0;
    std::uint32_t mAgentEraseLength = 0;
    std::uint8_t mPartnerStorageType = 1;
    std::uint32_t mPartnerEraseAddress = 0;
    std::uint32_t mPartnerEraseLength = 0;
};

} // namespace chipsdk
