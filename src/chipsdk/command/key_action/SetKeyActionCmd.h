#pragma once

#include "chipsdk/command/key_action/KeyActionWritePacket.h"

namespace chipsdk {

// Writes the key-action table of the earbud it is sent to, with that earbud's own gestures (NV key
// 0xF2E7 on the older chip families, 0xF2D6 on the newer ones, chosen once when the packet is made).
class SetKeyActionCmd : public KeyActionWritePacket {
public:
    static constexpr std::uint16_t kOlderNvKey = 0xF2E7;
    static constexpr std::uint16_t kNewerNvKey = 0xF2D6;

    explicit SetKeyActionCmd(int handle);
    ~SetKeyActionCmd() override;
};

} // namespace chipsdk
