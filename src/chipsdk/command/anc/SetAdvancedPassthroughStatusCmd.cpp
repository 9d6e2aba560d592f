#include "chipsdk/command/anc/SetAdvancedPassthroughStatusCmd.h"

namespace chipsdk {

SetAdvancedPassthroughStatusCmd::SetAdvancedPassthroughStatusCmd(int handle, unsigned char status)
    : ModuleByteWritePacket(handle, "SetAdvancedPassthroughStatusCmd", kModule, status)
{
}

SetAdvancedPassthroughStatusCmd::~SetAdvancedPassthroughStatusCmd() = default;

} // namespace chipsdk
