#include "chipsdk/command/mmi/ReclaimMmiNvKeyCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

ReclaimMmiNvKeyCmd::ReclaimMmiNvKeyCmd(int handle, unsigned int size) : BaseRcpPacket(handle), mReclaimSize(size)
{
    mTag = makeTag("ReclaimMmiNvKeyCmd", mHandle);
    mRcpId = 0x0A03;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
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
