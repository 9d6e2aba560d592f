#include "chipsdk/command/fota/RcpWriteState.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpWriteState::RcpWriteState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpWriteState", mHandle);
    mRcpId = 0x1C06;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpWriteState::~RcpWriteState() = default;

std::vector<std::uint8_t> RcpWriteState::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(static_cast<std::uint16_t>(mFotaState));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
