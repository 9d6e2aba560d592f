#include "chipsdk/command/custom/RcpMcuFwCommit.h"

#include "chipsdk/command/RcpPayload.h"

namespace chipsdk {

namespace {

// The device commits only on this confirmation pattern.
constexpr std::uint8_t kCommitMagic = 0x55;

} // namespace

RcpMcuFwCommit::RcpMcuFwCommit(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpMcuFwCommit", mHandle);
    mRcpId = 0x1102;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpMcuFwCommit::~RcpMcuFwCommit() = default;

std::vector<std::uint8_t> RcpMcuFwCommit::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(kCommitMagic).u8(kCommitMagic);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

} // namespace chipsdk
