#include "chipsdk/command/peq/UpdatePeqAudioPathCmd.h"

#include "chipsdk/command/NvKeyWritePacket.h"

namespace chipsdk {

UpdatePeqAudioPathCmd::UpdatePeqAudioPathCmd(int handle)
    : PeqCommitPacket(handle, "UpdatePeqAudioPathCmd", NvKeyWritePacket::kWriteRcpId)
{
}

UpdatePeqAudioPathCmd::~UpdatePeqAudioPathCmd() = default;

} // namespace chipsdk
