#include "chipsdk/command/mmi/GetAutoPowerOffStatusCmd.h"

namespace chipsdk {

GetAutoPowerOffStatusCmd::GetAutoPowerOffStatusCmd(int handle)
    : ModulePacket(handle, "GetAutoPowerOffStatusCmd", kModule, moduleRead(10, 11, 2))
{
}

GetAutoPowerOffStatusCmd::~GetAutoPowerOffStatusCmd() = default;

} // namespace chipsdk
