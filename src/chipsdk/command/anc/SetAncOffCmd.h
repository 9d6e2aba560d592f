#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Switches noise control off (RCP id 0x0E06, sub-command 0x0B, payload 00 0B). The answer echoes
// the sub-command; no result.
class SetAncOffCmd : public ByteEchoPacket {
public:
    static constexpr std::uint8_t kAncOff = 0x0B;

    explicit SetAncOffCmd(int handle);
    ~SetAncOffCmd() override;

    std::uint8_t mAncId = kAncOff;

protected:
    std::uint8_t echoedByte() const override { return mAncId; }
    std::vector<std::uint8_t> payloadBytes() const override { return {0x00, mAncId}; }
};

} // namespace chipsdk
