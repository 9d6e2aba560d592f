#include "chipsdk/command/fota/RcpGetMmiState.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpGetMmiState::RcpGetMmiState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpGetMmiState", mHandle);
    mRcpId = 0x2C80;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mSkipStatusCheck = true;
    mMinRespLength = 7;
    mFailResultCode = kFailureResultCode;
}

RcpGetMmiState::~RcpGetMmiState() = default;

std::vector<std::uint8_t> RcpGetMmiState::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool RcpGetMmiState::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto state = RcpResponseReader(mPureResp).byteAt(6);
    if (!state) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(std::vector<std::uint8_t>{*state}));
    return true;
}

} // namespace chipsdk
