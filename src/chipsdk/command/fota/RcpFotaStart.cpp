#include "chipsdk/command/fota/RcpFotaStart.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

RcpFotaStart::RcpFotaStart(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpFotaStart", mHandle);
    mRcpId = 0x1C08;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

RcpFotaStart::~RcpFotaStart() = default;

std::vector<std::uint8_t> RcpFotaStart::genRcpPacket()
{
    const auto data = fotaData();
    const FotaMode mode = data ? data->mFotaMode.load() : FotaMode::Active;
    RcpPayload payload;
    payload.u8(mDual ? 3 : 1).u8(static_cast<std::uint8_t>(mode));
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
