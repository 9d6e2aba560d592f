#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks the chip to reclaim NV space before a write: the size is the length of the store buffer
// that mReclaimType names (0 coefficient payload, 1 subset list, 2 audio-path record, 3 UI data,
// 4 extended UI data; any other type 0). Any status is accepted; the outcome is not examined.
class ReclaimPeqNvKeyCmd : public BaseRcpPacket {
public:
    explicit ReclaimPeqNvKeyCmd(int handle);
    ~ReclaimPeqNvKeyCmd() override;

    std::vector<std::uint8_t> genRcpPacket();

    int mReclaimType = 3;
};

} // namespace chipsdk
