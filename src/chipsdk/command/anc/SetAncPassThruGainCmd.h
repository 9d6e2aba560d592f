#pragma once

#include "chipsdk/command/ByteEchoPacket.h"

namespace chipsdk {

// Sets the gain of the selected filter live (RCP id 0x0E06, sub-command 0x0F): payload 00, 0F and
// the gain in hundredths as a signed 16-bit number (AncGain::toChipValue makes it). The answer
// echoes the sub-command; the result is its bytes 9-10.
class SetAncPassThruGainCmd : public ByteEchoPacket {
public:
    static constexpr std::uint8_t kGain = 0x0F;

    SetAncPassThruGainCmd(int handle, short gain);
    ~SetAncPassThruGainCmd() override;

    std::uint8_t mAncId = kGain;
    std::int16_t mGain = 0;

protected:
    std::uint8_t echoedByte() const override { return mAncId; }
    std::vector<std::uint8_t> payloadBytes() const override;
};

} // namespace chipsdk
