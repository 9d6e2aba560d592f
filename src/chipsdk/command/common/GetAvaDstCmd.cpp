#include "chipsdk/command/common/GetAvaDstCmd.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

GetAvaDstCmd::GetAvaDstCmd(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("GetAvaDstCmd", mHandle);
    mRcpId = 0x0D00;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = 6;
    mSkipStatusCheck = true;
}

GetAvaDstCmd::~GetAvaDstCmd() = default;

std::vector<std::uint8_t> GetAvaDstCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool GetAvaDstCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto entries = RcpResponseReader(mPureResp).bytesFrom(kHeaderLength);
    if (!entries) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*entries));
    return true;
}

} // namespace chipsdk
