#include "chipsdk/command/device_info/GetMmiStateCmd.h"

namespace chipsdk {

GetMmiStateCmd::GetMmiStateCmd(int handle) : BaseRcpPacket(handle, "GetMmiStateCmd", 0x2C80)
{
    mSkipStatusCheck = true;
}

GetMmiStateCmd::~GetMmiStateCmd() = default;

std::vector<std::uint8_t> GetMmiStateCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool GetMmiStateCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    return acceptResultBytes(mStatusIndex, 1);
}

} // namespace chipsdk
