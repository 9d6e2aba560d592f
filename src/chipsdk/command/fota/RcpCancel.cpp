#include "chipsdk/command/fota/RcpCancel.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpCancel::RcpCancel(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpCancel", mHandle);
    mRcpId = 0x1C03;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpCancel::~RcpCancel() = default;

std::vector<std::uint8_t> RcpCancel::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(0x80).u8(mDual ? 3 : 1).u8(static_cast<std::uint8_t>(mCancelParam));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpCancel::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseFotaRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::DEVICE_CANCELLED;
    return false;
}

} // namespace chipsdk
