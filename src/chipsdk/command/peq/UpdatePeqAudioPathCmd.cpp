#include "chipsdk/command/peq/UpdatePeqAudioPathCmd.h"

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

UpdatePeqAudioPathCmd::UpdatePeqAudioPathCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("UpdatePeqAudioPathCmd", mHandle);
    mRcpId = NvKeyWritePacket::kWriteRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

UpdatePeqAudioPathCmd::~UpdatePeqAudioPathCmd() = default;

std::vector<std::uint8_t> UpdatePeqAudioPathCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, {0x00});
}

bool UpdatePeqAudioPathCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::COMMIT_FAIL;
    return false;
}

} // namespace chipsdk
