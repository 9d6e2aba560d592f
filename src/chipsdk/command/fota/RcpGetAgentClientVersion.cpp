#include "chipsdk/command/fota/RcpGetAgentClientVersion.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpGetAgentClientVersion::RcpGetAgentClientVersion(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpGetAgentClientVersion", mHandle);
    mRcpId = 0x1C07;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

RcpGetAgentClientVersion::~RcpGetAgentClientVersion() = default;

std::vector<std::uint8_t> RcpGetAgentClientVersion::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(static_cast<std::uint8_t>(mAgentClient));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpGetAgentClientVersion::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto length = reader.byteAt(mStatusIndex + 2);
    if (!length) return rejectShortResponse();
    // A device without a version for that side answers with an empty text: not an answer.
    if (*length == 0) return false;
    const auto version = reader.bytesAt(mStatusIndex + 3, *length);
    if (!version) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*version));
    return true;
}

} // namespace chipsdk
