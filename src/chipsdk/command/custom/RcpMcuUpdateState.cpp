#include "chipsdk/command/custom/RcpMcuUpdateState.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/RcpResponseReader.h"

namespace chipsdk {

RcpMcuUpdateState::RcpMcuUpdateState(int handle) : BaseFotaRcpPacket(handle)
{
    mTag = makeTag("RcpMcuUpdateState", mHandle);
    mRcpId = 0x1103;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

RcpMcuUpdateState::~RcpMcuUpdateState() = default;

std::vector<std::uint8_t> RcpMcuUpdateState::genRcpPacket()
{
    RcpPayload payload;
    payload.u8(0x00).u8(0x00);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, payload.bytes());
}

bool RcpMcuUpdateState::respParser(std::vector<std::uint8_t>& response)
{
    FrameCheck check = firmwareFrameCheck();
    check.statusMarksOnly = true;
    if (!checkFrame(response, check)) return false;
    const auto state = RcpResponseReader(mPureResp).byteAt(mStatusIndex);
    if (!state) return rejectShortResponse();
    if (*state > 1) return false;
    mStatusPass = true;
    return acceptResultBytes(mStatusIndex, 1);
}

} // namespace chipsdk
