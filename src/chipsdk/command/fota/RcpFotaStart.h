#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Starts the update on the device, for one device or for agent and partner together, in the
// handle's pacing mode.
class RcpFotaStart : public BaseFotaRcpPacket {
public:
    explicit RcpFotaStart(int handle);
    ~RcpFotaStart() override;

    std::vector<std::uint8_t> genRcpPacket();

    // The update runs on agent and partner together.
    bool mDual = false;
};

} // namespace chipsdk
