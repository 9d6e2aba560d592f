#include "chipsdk/command/key_action/ReloadNvCmd.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

ReloadNvCmd::ReloadNvCmd(int handle) : BaseRcpPacket(handle, "ReloadNvCmd", 0x0A09) {}

ReloadNvCmd::~ReloadNvCmd() = default;

std::vector<std::uint8_t> ReloadNvCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mNvKeyId).bytes());
}

} // namespace chipsdk
