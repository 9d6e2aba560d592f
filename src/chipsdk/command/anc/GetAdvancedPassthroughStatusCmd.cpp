#include "chipsdk/command/anc/GetAdvancedPassthroughStatusCmd.h"

namespace chipsdk {

GetAdvancedPassthroughStatusCmd::GetAdvancedPassthroughStatusCmd(int handle)
    : ModulePacket(handle, "GetAdvancedPassthroughStatusCmd", kModule, moduleRead(10, 9, 1))
{
}

GetAdvancedPassthroughStatusCmd::~GetAdvancedPassthroughStatusCmd() = default;

} // namespace chipsdk
