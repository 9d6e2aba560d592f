#include "chipsdk/command/relay_fota/DualRcpStartTransaction.h"

namespace chipsdk {

DualRcpStartTransaction::DualRcpStartTransaction(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("DualRcpStartTransaction", mHandle);
    mRcpId = 0x1C10;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

DualRcpStartTransaction::~DualRcpStartTransaction() = default;

std::vector<std::uint8_t> DualRcpStartTransaction::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

} // namespace chipsdk
