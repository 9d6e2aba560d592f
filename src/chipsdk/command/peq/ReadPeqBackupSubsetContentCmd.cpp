#include "chipsdk/command/peq/ReadPeqBackupSubsetContentCmd.h"

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

ReadPeqBackupSubsetContentCmd::ReadPeqBackupSubsetContentCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("ReadPeqBackupSubsetContentCmd", mHandle);
    mRcpId = NvKeyReadPacket::kReadRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

ReadPeqBackupSubsetContentCmd::~ReadPeqBackupSubsetContentCmd() = default;

std::vector<std::uint8_t> ReadPeqBackupSubsetContentCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, {0x00});
}

bool ReadPeqBackupSubsetContentCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (BaseRcpPacket::respParser(response)) return true;
    mErrorCode = ErrorDef::COMMIT_FAIL;
    return false;
}

} // namespace chipsdk
