#include "chipsdk/command/dongle/GetLeaDongleStreamModeCmd.h"

namespace chipsdk {

GetLeaDongleStreamModeCmd::GetLeaDongleStreamModeCmd(int handle)
    : BaseRcpPacket(handle, "GetLeaDongleStreamModeCmd", 0x2206)
{
    mMinRespLength = 8;
}

GetLeaDongleStreamModeCmd::~GetLeaDongleStreamModeCmd() = default;

std::vector<std::uint8_t> GetLeaDongleStreamModeCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool GetLeaDongleStreamModeCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    return acceptResultBytes(7, 1);
}

} // namespace chipsdk
