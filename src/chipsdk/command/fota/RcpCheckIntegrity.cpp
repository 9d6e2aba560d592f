#include "chipsdk/command/fota/RcpCheckIntegrity.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpCheckIntegrity::RcpCheckIntegrity(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpCheckIntegrity", mHandle);
    mRcpId = 0x1C01;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

RcpCheckIntegrity::~RcpCheckIntegrity() = default;

std::vector<std::uint8_t> RcpCheckIntegrity::genRcpPacket()
{
    const auto data = fotaData();
    std::uint8_t storageType = 0xFF;
    if (data)
        storageType = mAgentClient == AgentClientEnum::AGENT ? data->mAgentStorageType : data->mPartnerStorageType;
    RcpPayload payload;
    // One recipient: the side, then its storage type.
    payload.u8(0x01).u8(static_cast<std::uint8_t>(mAgentClient)).u8(storageType);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpCheckIntegrity::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto recipient = RcpResponseReader(mPureResp).byteAt(mStatusIndex + 2);
    if (!recipient) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(std::vector<std::uint8_t>{*recipient}));
    return true;
}

} // namespace chipsdk
