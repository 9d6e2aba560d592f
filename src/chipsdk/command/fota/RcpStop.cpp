#include "chipsdk/command/fota/RcpStop.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpStop::RcpStop(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpStop", mHandle);
    mRcpId = 0x1C03;
    mRcpType = kTypeResponse;
    mExpectedRespType = kTypeResponse;
}

RcpStop::~RcpStop() = default;

std::vector<std::uint8_t> RcpStop::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).bytes());
}

} // namespace chipsdk
