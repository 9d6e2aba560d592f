#include "chipsdk/command/peq/PeqCommitPacket.h"

namespace chipsdk {

PeqCommitPacket::PeqCommitPacket(int handle, const std::string& className, std::uint16_t rcpId) : BaseRcpPacket(handle)
{
    mTag = makeTag(className, mHandle);
    mRcpId = rcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

PeqCommitPacket::~PeqCommitPacket() = default;

std::vector<std::uint8_t> PeqCommitPacket::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, {0x00});
}

bool PeqCommitPacket::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::COMMIT_FAIL;
    return false;
}

} // namespace chipsdk
