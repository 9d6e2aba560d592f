#include "chipsdk/command/peq/SetPeqGrpIdxCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

constexpr std::size_t kModuleEchoIndex = 6;
constexpr std::size_t kGroupStatusIndex = 8;

} // namespace

SetPeqGrpIdxCmd::SetPeqGrpIdxCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("SetPeqGrpIdxCmd", mHandle);
    mRcpId = 0x0900;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = 9;
    mStatusIndex = kGroupStatusIndex;
}

SetPeqGrpIdxCmd::~SetPeqGrpIdxCmd() = default;

std::vector<std::uint8_t> SetPeqGrpIdxCmd::genRcpPacket()
{
    const auto sentIndex = static_cast<std::uint8_t>(mGroupIndex & 0xFF);
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mModuleId).u8(sentIndex).bytes());
}

bool SetPeqGrpIdxCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto module = RcpResponseReader(mPureResp).uint16At(kModuleEchoIndex);
    if (!module) return rejectShortResponse();
    if (*module != mModuleId) return false;
    peqDataOf(mHandle)->setRunningEqIndex(mGroupIndex);
    return true;
}

} // namespace chipsdk
