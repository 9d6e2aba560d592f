#include "chipsdk/command/mmi/ReclaimMmiNvKeyCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

ReclaimMmiNvKeyCmd::ReclaimMmiNvKeyCmd(int handle, unsigned int size)
    : BaseRcpPacket(handle, "ReclaimMmiNvKeyCmd", 0x0A03), mReclaimSize(size)
{
    mSkipStatusCheck = true;
}

ReclaimMmiNvKeyCmd::~ReclaimMmiNvKeyCmd() = default;

std::vector<std::uint8_t> ReclaimMmiNvKeyCmd::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(static_cast<std::uint16_t>(mReclaimSize));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
