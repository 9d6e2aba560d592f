#include "chipsdk/command/relay_fota/DualRcpDiffFlashPartitionErase.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

DualRcpDiffFlashPartitionErase::DualRcpDiffFlashPartitionErase(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("DualRcpDiffFlashPartitionErase", mHandle);
    mRcpId = 0x0432;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

DualRcpDiffFlashPartitionErase::~DualRcpDiffFlashPartitionErase() = default;

std::vector<std::uint8_t> DualRcpDiffFlashPartitionErase::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(mAgentStorageType).u32(mAgentEraseLength).u32(mAgentEraseAddress);
    payload.u8(mPartnerStorageType).u32(mPartnerEraseLength).u32(mPartnerEraseAddress);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool DualRcpDiffFlashPartitionErase::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto agentAddress = reader.uint32At(mStatusIndex + 6);
    const auto partnerAddress = reader.uint32At(mStatusIndex + 15);
    if (!agentAddress || !partnerAddress) return rejectShortResponse();
    return *agentAddress == mAgentEraseAddress && *partnerAddress == mPartnerEraseAddress;
}

} // namespace chipsdk
