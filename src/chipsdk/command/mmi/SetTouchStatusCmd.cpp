#include "chipsdk/command/mmi/SetTouchStatusCmd.h"

namespace chipsdk {

SetTouchStatusCmd::SetTouchStatusCmd(int handle, unsigned char status)
    : ModuleByteWritePacket(handle, "SetTouchStatusCmd", kModule, status)
{
}

SetTouchStatusCmd::~SetTouchStatusCmd() = default;

} // namespace chipsdk
