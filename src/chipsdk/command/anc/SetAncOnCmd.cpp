#include "chipsdk/command/anc/SetAncOnCmd.h"

namespace chipsdk {

SetAncOnCmd::SetAncOnCmd(int handle, unsigned char filter)
    : ByteEchoPacket(handle, "SetAncOnCmd", 0x0E06, 9), mFilter(filter)
{
}

SetAncOnCmd::SetAncOnCmd(int handle, unsigned char filter, unsigned char mode)
    : ByteEchoPacket(handle, "SetAncOnCmd", 0x0E06, 8), mFilter(filter), mAncMode(mode), mHasAncMode(true)
{
}

SetAncOnCmd::~SetAncOnCmd() = default;

std::vector<std::uint8_t> SetAncOnCmd::payloadBytes() const
{
    std::vector<std::uint8_t> payload{0x00, mAncId, mFilter};
    if (mHasAncMode) payload.push_back(mAncMode);
    return payload;
}

} // namespace chipsdk
