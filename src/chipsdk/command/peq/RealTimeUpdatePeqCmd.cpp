#include "chipsdk/command/peq/RealTimeUpdatePeqCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RealTimeUpdatePeqCmd::RealTimeUpdatePeqCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("RealTimeUpdatePeqCmd", mHandle);
    mRcpId = 0x0E03;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RealTimeUpdatePeqCmd::~RealTimeUpdatePeqCmd() = default;

std::vector<std::uint8_t> RealTimeUpdatePeqCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).append(mPeqPayload).bytes());
}

} // namespace chipsdk
