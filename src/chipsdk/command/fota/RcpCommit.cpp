#include "chipsdk/command/fota/RcpCommit.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpCommit::RcpCommit(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpCommit", mHandle);
    mRcpId = 0x1C02;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpCommit::~RcpCommit() = default;

std::vector<std::uint8_t> RcpCommit::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).bytes());
}

bool RcpCommit::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseFotaRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::COMMIT_FAIL;
    return false;
}

} // namespace chipsdk
