#include "chipsdk/command/device_info/RoleQueryPacket.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RoleQueryPacket::RoleQueryPacket(int handle, const std::string& className, std::uint16_t rcpId, std::uint8_t role)
    : BaseRcpPacket(handle, className, rcpId, kTypeIndication), mRole(role)
{
    mMinRespLength = kValuePosition + 1;
}

RoleQueryPacket::~RoleQueryPacket() = default;

std::vector<std::uint8_t> RoleQueryPacket::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mRole);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RoleQueryPacket::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto role = reader.byteAt(kRoleEchoPosition);
    if (!role) return rejectShortResponse();
    if (*role != mRole) return false;
    const auto value = valueOf(reader);
    if (!value) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*value));
    return true;
}

} // namespace chipsdk
