#include "chipsdk/command/mmi/GetSealingStatusCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

GetSealingStatusCmd::GetSealingStatusCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("GetSealingStatusCmd", mHandle);
    mRcpId = 0x0E13;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
    mTimeoutMs = 10000;
    mMaxRetry = 1;
    mMinRespLength = kSealingPosition + 2;
    mSkipStatusCheck = true;
}

GetSealingStatusCmd::~GetSealingStatusCmd() = default;

std::vector<std::uint8_t> GetSealingStatusCmd::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mMode).u8(0x01);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool GetSealingStatusCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto mode = RcpResponseReader(mPureResp).byteAt(kModeEchoPosition);
    if (!mode) return rejectShortResponse();
    if (*mode != mMode) return false;
    return acceptResultBytes(kSealingPosition, 2);
}

} // namespace chipsdk
