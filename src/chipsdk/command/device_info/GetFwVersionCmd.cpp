#include "chipsdk/command/device_info/GetFwVersionCmd.h"

namespace chipsdk {

GetFwVersionCmd::GetFwVersionCmd(int handle, unsigned char role)
    : RoleQueryPacket(handle, "GetFwVersionCmd", 0x1C07, role)
{
}

GetFwVersionCmd::~GetFwVersionCmd() = default;

std::optional<std::vector<std::uint8_t>> GetFwVersionCmd::valueOf(const RcpResponseReader& pure) const
{
    const auto length = pure.byteAt(kValuePosition);
    if (!length) return std::nullopt;
    return pure.bytesAt(kValuePosition + 1, *length);
}

} // namespace chipsdk
