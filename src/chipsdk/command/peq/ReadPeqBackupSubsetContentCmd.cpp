#include "chipsdk/command/peq/ReadPeqBackupSubsetContentCmd.h"

#include "chipsdk/command/NvKeyReadPacket.h"

namespace chipsdk {

ReadPeqBackupSubsetContentCmd::ReadPeqBackupSubsetContentCmd(int handle)
    : PeqCommitPacket(handle, "ReadPeqBackupSubsetContentCmd", NvKeyReadPacket::kReadRcpId)
{
}

ReadPeqBackupSubsetContentCmd::~ReadPeqBackupSubsetContentCmd() = default;

} // namespace chipsdk
