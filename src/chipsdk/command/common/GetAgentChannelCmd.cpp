#include "chipsdk/command/common/GetAgentChannelCmd.h"

namespace chipsdk {

GetAgentChannelCmd::GetAgentChannelCmd(int handle) : BaseRcpPacket(handle, "GetAgentChannelCmd", 0x0CD4)
{
    mMinRespLength = 8;
}

GetAgentChannelCmd::~GetAgentChannelCmd() = default;

std::vector<std::uint8_t> GetAgentChannelCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool GetAgentChannelCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    return acceptResultBytes(7, 1);
}

} // namespace chipsdk
