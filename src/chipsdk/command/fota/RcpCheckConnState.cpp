#include "chipsdk/command/fota/RcpCheckConnState.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpCheckConnState::RcpCheckConnState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpCheckConnState", mHandle);
    mRcpId = 0x2C80;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mSkipStatusCheck = true;
    mMinRespLength = 7;
}

RcpCheckConnState::~RcpCheckConnState() = default;

std::vector<std::uint8_t> RcpCheckConnState::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool RcpCheckConnState::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto state = RcpResponseReader(mPureResp).byteAt(6);
    if (!state) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(std::vector<std::uint8_t>{*state}));
    if (*state < kConnectedState) {
        mStatusPass = false;
        mFailResultCode = kNotConnectedResultCode;
        mErrorCode = ErrorDef::REMOTE_NOT_CONNECTED;
    }
    return true;
}

} // namespace chipsdk
