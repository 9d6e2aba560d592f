#include "chipsdk/command/fota/RcpStartTransaction.h"

namespace chipsdk {

RcpStartTransaction::RcpStartTransaction(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpStartTransaction", mHandle);
    mRcpId = 0x1C0A;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpStartTransaction::~RcpStartTransaction() = default;

std::vector<std::uint8_t> RcpStartTransaction::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

} // namespace chipsdk
