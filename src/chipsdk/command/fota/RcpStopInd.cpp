#include "chipsdk/command/fota/RcpStopInd.h"

namespace chipsdk {

RcpStopInd::RcpStopInd(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpStopInd", mHandle);
    mRcpId = 0x1C03;
    mRcpType = kTypeIndication;
    mExpectedRespType = kTypeResponse;
}

RcpStopInd::~RcpStopInd() = default;

std::vector<std::uint8_t> RcpStopInd::genRcpPacket()
{
    const std::vector<std::uint8_t> payload(mStopBytes.begin(), mStopBytes.end());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload);
}

} // namespace chipsdk
