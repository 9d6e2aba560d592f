#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the PEQ UI data of the next save to the store's UI data key, both as they stand in the store when the frame is
// built. The frame checks are the whole answer check.
class SavePeqUiDataCmd : public BaseRcpPacket {
public:
    explicit SavePeqUiDataCmd(int handle);
    ~SavePeqUiDataCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
