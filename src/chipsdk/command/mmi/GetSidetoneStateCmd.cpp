#include "chipsdk/command/mmi/GetSidetoneStateCmd.h"

namespace chipsdk {

GetSidetoneStateCmd::GetSidetoneStateCmd(int handle)
    : ModulePacket(handle, "GetSidetoneStateCmd", kModule, moduleRead(10, 9, 1))
{
}

GetSidetoneStateCmd::~GetSidetoneStateCmd() = default;

} // namespace chipsdk
