#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Opens the device's update transaction.
class RcpStartTransaction : public BaseFotaRcpPacket {
public:
    explicit RcpStartTransaction(int handle);
    ~RcpStartTransaction() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
