#include "chipsdk/command/device_info/GetBatteryInfoCmd.h"

namespace chipsdk {

GetBatteryInfoCmd::GetBatteryInfoCmd(int handle, unsigned char role)
    : RoleQueryPacket(handle, "GetBatteryInfoCmd", 0x0CD6, role)
{
}

GetBatteryInfoCmd::~GetBatteryInfoCmd() = default;

std::optional<std::vector<std::uint8_t>> GetBatteryInfoCmd::valueOf(const RcpResponseReader& pure) const
{
    return pure.bytesAt(kValuePosition, 1);
}

} // namespace chipsdk
