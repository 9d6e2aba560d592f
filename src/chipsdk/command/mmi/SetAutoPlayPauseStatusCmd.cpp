#include "chipsdk/command/mmi/SetAutoPlayPauseStatusCmd.h"

namespace chipsdk {

SetAutoPlayPauseStatusCmd::SetAutoPlayPauseStatusCmd(int handle, unsigned char status)
    : ModuleByteWritePacket(handle, "SetAutoPlayPauseStatusCmd", kModule, status)
{
}

SetAutoPlayPauseStatusCmd::~SetAutoPlayPauseStatusCmd() = default;

} // namespace chipsdk
