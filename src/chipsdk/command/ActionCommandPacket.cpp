#include "chipsdk/command/ActionCommandPacket.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

ActionCommandPacket::ActionCommandPacket(int handle, const std::string& className, std::uint16_t actionCode)
    : BaseRcpPacket(handle, className, kActionRcpId), mActionCode(actionCode)
{
}

ActionCommandPacket::~ActionCommandPacket() = default;

std::vector<std::uint8_t> ActionCommandPacket::genRcpPacket()
{
    RcpPayload payload;
    payload.u16(mActionCode);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
