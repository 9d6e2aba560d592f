#include "chipsdk/command/relay_fota/DualRcpCommit.h"

namespace chipsdk {

DualRcpCommit::DualRcpCommit(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("DualRcpCommit", mHandle);
    mRcpId = 0x1C11;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

DualRcpCommit::~DualRcpCommit() = default;

std::vector<std::uint8_t> DualRcpCommit::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool DualRcpCommit::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseFotaRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::COMMIT_FAIL;
    return false;
}

} // namespace chipsdk
