#include "chipsdk/command/mmi/GetSmartSwitchStatusCmd.h"

namespace chipsdk {

GetSmartSwitchStatusCmd::GetSmartSwitchStatusCmd(int handle)
    : ModulePacket(handle, "GetSmartSwitchStatusCmd", kStatusItem, statusQuery(10, 9, 1))
{
}

GetSmartSwitchStatusCmd::~GetSmartSwitchStatusCmd() = default;

} // namespace chipsdk
