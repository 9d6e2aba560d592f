#include "chipsdk/command/relay_fota/DualRcpQueryState.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

DualRcpQueryState::DualRcpQueryState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("DualRcpQueryState", mHandle);
    mRcpId = 0x1C12;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

DualRcpQueryState::~DualRcpQueryState() = default;

std::vector<std::uint8_t> DualRcpQueryState::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool DualRcpQueryState::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto states = RcpResponseReader(mPureResp).bytesAt(mStatusIndex + 1, 4);
    if (!states) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*states));
    return true;
}

} // namespace chipsdk
