#include "chipsdk/command/peq/SavePeqHostAudioStatusCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

SavePeqHostAudioStatusCmd::SavePeqHostAudioStatusCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("SavePeqHostAudioStatusCmd", mHandle);
    mRcpId = 0x09FD;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
}

SavePeqHostAudioStatusCmd::~SavePeqHostAudioStatusCmd() = default;

std::vector<std::uint8_t> SavePeqHostAudioStatusCmd::genRcpPacket()
{
    const std::uint16_t key = nvKeyOf(peqDataOf(mHandle)->getPeqCoefTargetNvKey());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u8(0x00).u16(key).bytes());
}

} // namespace chipsdk
