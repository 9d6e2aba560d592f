#include "chipsdk/command/mmi/SetSmartSwitchStatusCmd.h"

namespace chipsdk {

SetSmartSwitchStatusCmd::SetSmartSwitchStatusCmd(int handle, unsigned char setting)
    : ActionCommandPacket(handle, "SetSmartSwitchStatusCmd", setting == 1 ? kSettingOneAction : kOtherSettingAction)
{
}

SetSmartSwitchStatusCmd::~SetSmartSwitchStatusCmd() = default;

} // namespace chipsdk
