#include "chipsdk/command/anc/SetAncPassThruGainCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

SetAncPassThruGainCmd::SetAncPassThruGainCmd(int handle, short gain)
    : ByteEchoPacket(handle, "SetAncPassThruGainCmd", 0x0E06, 10, 9, 2), mGain(gain)
{
}

SetAncPassThruGainCmd::~SetAncPassThruGainCmd() = default;

std::vector<std::uint8_t> SetAncPassThruGainCmd::payloadBytes() const
{
    return RcpPayload().u8(0x00).u8(mAncId).u16(static_cast<std::uint16_t>(mGain)).bytes();
}

} // namespace chipsdk
