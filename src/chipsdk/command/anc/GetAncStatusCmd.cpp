#include "chipsdk/command/anc/GetAncStatusCmd.h"

namespace chipsdk {

GetAncStatusCmd::GetAncStatusCmd(int handle)
    : ModulePacket(handle, "GetAncStatusCmd", kStatusItem, statusQuery(12, 9, 3))
{
}

GetAncStatusCmd::~GetAncStatusCmd() = default;

} // namespace chipsdk
