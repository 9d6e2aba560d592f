#include "chipsdk/command/mmi/GetAutoPlayPauseStatusCmd.h"

namespace chipsdk {

GetAutoPlayPauseStatusCmd::GetAutoPlayPauseStatusCmd(int handle)
    : ModulePacket(handle, "GetAutoPlayPauseStatusCmd", kModule, moduleRead(10, 9, 1))
{
}

GetAutoPlayPauseStatusCmd::~GetAutoPlayPauseStatusCmd() = default;

} // namespace chipsdk
