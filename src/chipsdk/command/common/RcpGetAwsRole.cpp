#include "chipsdk/command/common/RcpGetAwsRole.h"

namespace chipsdk {

RcpGetAwsRole::RcpGetAwsRole(int handle) : BaseRcpPacket(handle, "RcpGetAwsRole", 0x0CC4)
{
    mMinRespLength = 6;
    mSkipStatusCheck = true;
}

RcpGetAwsRole::~RcpGetAwsRole() = default;

std::vector<std::uint8_t> RcpGetAwsRole::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool RcpGetAwsRole::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    return acceptResultBytes(7, 1);
}

} // namespace chipsdk
