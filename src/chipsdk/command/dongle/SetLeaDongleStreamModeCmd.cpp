#include "chipsdk/command/dongle/SetLeaDongleStreamModeCmd.h"

namespace chipsdk {

SetLeaDongleStreamModeCmd::SetLeaDongleStreamModeCmd(int handle, unsigned char mode)
    : BaseRcpPacket(handle, "SetLeaDongleStreamModeCmd", 0x2205), mStreamMode(mode)
{
}

SetLeaDongleStreamModeCmd::~SetLeaDongleStreamModeCmd() = default;

std::vector<std::uint8_t> SetLeaDongleStreamModeCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, {mStreamMode});
}

} // namespace chipsdk
