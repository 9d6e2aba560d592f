#include "chipsdk/command/fota/RcpFotaPing.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpFotaPing::RcpFotaPing(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpFotaPing", mHandle);
    mRcpId = 0x1C1B;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

RcpFotaPing::~RcpFotaPing() = default;

std::vector<std::uint8_t> RcpFotaPing::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(0x01).u8(static_cast<std::uint8_t>(mAgentClient));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
