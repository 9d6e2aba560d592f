#include "chipsdk/command/mmi/SetAutoPowerOffStatusCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

SetAutoPowerOffStatusCmd::SetAutoPowerOffStatusCmd(int handle, int interval)
    : ModulePacket(handle, "SetAutoPowerOffStatusCmd", kModule, moduleWrite()), mInterval(interval)
{
}

SetAutoPowerOffStatusCmd::~SetAutoPowerOffStatusCmd() = default;

std::vector<std::uint8_t> SetAutoPowerOffStatusCmd::valueBytes() const
{
    RcpPayload value;
    value.u8(mInterval > 0 ? 1 : 0).u8(0x00).u16(static_cast<std::uint16_t>(mInterval));
    return value.bytes();
}

} // namespace chipsdk
