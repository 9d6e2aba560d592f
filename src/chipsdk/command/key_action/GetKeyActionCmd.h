#pragma once

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

// Reads the key-action table of the earbud it is sent to (NV key 0xF2E7 on the older chip
// families, 0xF2D6 on the newer ones, chosen once when the packet is made). The result is the
// table's records, 8 bytes each; an empty table gives a result without bytes.
class GetKeyActionCmd : public NvKeyReadPacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF2E7;
    static constexpr std::uint16_t kNewerNvKey = 0xF2D6;

    explicit GetKeyActionCmd(int handle);
    ~GetKeyActionCmd() override;
};

} // namespace chipsdk
