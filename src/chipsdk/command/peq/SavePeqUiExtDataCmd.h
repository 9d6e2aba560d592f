#pragma once

#include "chipsdk/command/BaseRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Writes the extended PEQ UI data of the next save to the store's extended UI data key, both as they stand in the store
// when the frame is built. The frame checks are the whole answer check.
class SavePeqUiExtDataCmd : public BaseRcpPacket {
public:
    explicit SavePeqUiExtDataCmd(int handle);
    ~SavePeqUiExtDataCmd() override;

    std::vector<std::uint8_t> genRcpPacket();
};

} // namespace chipsdk
