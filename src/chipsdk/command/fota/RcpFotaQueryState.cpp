#include "chipsdk/command/fota/RcpFotaQueryState.h"

#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpFotaQueryState::RcpFotaQueryState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpFotaQueryState", mHandle);
    mRcpId = 0x1C04;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpFotaQueryState::~RcpFotaQueryState() = default;

std::vector<std::uint8_t> RcpFotaQueryState::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType);
}

bool RcpFotaQueryState::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseFotaRcpPacket::respParser(response)) return false;
    const auto state = RcpResponseReader(mPureResp).bytesAt(mStatusIndex + 1, 2);
    if (!state) return rejectShortResponse();
    setResult(std::make_shared<RcpBaseResult>(*state));
    return true;
}

} // namespace chipsdk
