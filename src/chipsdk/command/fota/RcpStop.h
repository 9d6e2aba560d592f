#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// The host's response to the device's request to stop the update; nothing answers it.
class RcpStop : public BaseFotaRcpPacket {
public:
    explicit RcpStop(int handle);
    ~RcpStop() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
