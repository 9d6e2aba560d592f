#include "chipsdk/command/mmi/GetTouchStatusCmd.h"

namespace chipsdk {

GetTouchStatusCmd::GetTouchStatusCmd(int handle)
    : ModulePacket(handle, "GetTouchStatusCmd", kModule, moduleRead(10, 9, 1))
{
}

GetTouchStatusCmd::~GetTouchStatusCmd() = default;

} // namespace chipsdk
