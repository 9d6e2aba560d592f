#include "chipsdk/command/relay_fota/DualRcpWriteState.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

DualRcpWriteState::DualRcpWriteState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpDualWriteState", mHandle);
    mRcpId = 0x1C13;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeIndication;
}

DualRcpWriteState::~DualRcpWriteState() = default;

std::vector<std::uint8_t> DualRcpWriteState::genRcpPacket()
{
    const auto state = static_cast<std::uint16_t>(mFotaState);
    RcpPayload payload;
    payload.u16(state).u16(state);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
