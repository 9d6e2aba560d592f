#include "chipsdk/command/mmi/SetSidetoneStateCmd.h"

namespace chipsdk {

SetSidetoneStateCmd::SetSidetoneStateCmd(int handle, unsigned char status)
    : ModuleByteWritePacket(handle, "SetSidetoneStateCmd", kModule, status)
{
}

SetSidetoneStateCmd::~SetSidetoneStateCmd() = default;

} // namespace chipsdk
