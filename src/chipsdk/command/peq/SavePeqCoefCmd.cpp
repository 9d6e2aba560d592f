#include "chipsdk/command/peq/SavePeqCoefCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

SavePeqCoefCmd::SavePeqCoefCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("SavePeqCoefCmd", mHandle);
    mRcpId = kWriteNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kWriteAnswerLength;
}

SavePeqCoefCmd::~SavePeqCoefCmd() = default;

std::vector<std::uint8_t> SavePeqCoefCmd::genRcpPacket()
{
    const std::uint16_t key = nvKeyOf(peqDataOf(mHandle)->getPeqCoefTargetNvKey());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(key).append(mCoefPayload).bytes());
}

bool SavePeqCoefCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto echo = RcpResponseReader(mPureResp).uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    return *echo == nvKeyOf(peqDataOf(mHandle)->getPeqCoefTargetNvKey());
}

} // namespace chipsdk
