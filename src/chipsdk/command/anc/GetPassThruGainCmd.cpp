#include "chipsdk/command/anc/GetPassThruGainCmd.h"

namespace chipsdk {

GetPassThruGainCmd::GetPassThruGainCmd(int handle)
    : ModulePacket(handle, "GetPassThruGainCmd", kStatusItem, statusQuery(9, 9, 2))
{
}

GetPassThruGainCmd::~GetPassThruGainCmd() = default;

} // namespace chipsdk
