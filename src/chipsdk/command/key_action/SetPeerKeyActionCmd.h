#pragma once

#include "chipsdk/command/key_action/KeyActionWritePacket.h"

namespace chipsdk {

// Writes the other earbud's gestures into the earbud it is sent to, under NV key 0xF2EF whatever
// the chip family.
class SetPeerKeyActionCmd : public KeyActionWritePacket {
public:
    static constexpr std::uint16_t kNvKey = 0xF2EF;

    explicit SetPeerKeyActionCmd(int handle);
    ~SetPeerKeyActionCmd() override;
};

} // namespace chipsdk
