#include "chipsdk/command/mmi/SetFindMeCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

SetFindMeCmd::SetFindMeCmd(int handle, unsigned char flag1, unsigned char flag2, unsigned char channel)
    : BaseRcpPacket(handle, "SetFindMeCmd", 0x2C01), mFlag1(flag1), mFlag2(flag2), mChannel(channel)
{
}

SetFindMeCmd::~SetFindMeCmd() = default;

std::vector<std::uint8_t> SetFindMeCmd::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mFlag1).u8(mFlag2).u8(mChannel);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
