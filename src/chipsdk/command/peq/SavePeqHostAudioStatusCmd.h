#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Tells the chip which coefficient key the host's audio now uses: 00 then the store's coefficient
// target key.
class SavePeqHostAudioStatusCmd : public BaseRcpPacket {
public:
    explicit SavePeqHostAudioStatusCmd(int handle);
    ~SavePeqHostAudioStatusCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
