#include "chipsdk/command/mmi/GetSidetoneLevelCmd.h"

namespace chipsdk {

GetSidetoneLevelCmd::GetSidetoneLevelCmd(int handle)
    : ModulePacket(handle, "GetSidetoneLevelCmd", kModule, moduleRead(11, 9, 2))
{
}

GetSidetoneLevelCmd::~GetSidetoneLevelCmd() = default;

} // namespace chipsdk
