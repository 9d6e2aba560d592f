#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Opens the update transaction on both sides.
class DualRcpStartTransaction : public BaseFotaRcpPacket {
public:
    explicit DualRcpStartTransaction(int handle);
    ~DualRcpStartTransaction() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
