#include "chipsdk/command/peq/GetPeqGrpIdxCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

constexpr std::size_t kModuleEchoIndex = 6;
constexpr std::size_t kGroupStatusIndex = 8;
constexpr std::size_t kGroupIndexIndex = 9;

} // namespace

GetPeqGrpIdxCmd::GetPeqGrpIdxCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("GetPeqGrpIdxCmd", mHandle);
    mRcpId = 0x0901;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = 10;
    mStatusIndex = kGroupStatusIndex;
}

GetPeqGrpIdxCmd::~GetPeqGrpIdxCmd() = default;

std::vector<std::uint8_t> GetPeqGrpIdxCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mModuleId).bytes());
}

bool GetPeqGrpIdxCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto module = reader.uint16At(kModuleEchoIndex);
    const auto groupIndex = reader.byteAt(kGroupIndexIndex);
    if (!module || !groupIndex) return rejectShortResponse();
    if (*module != mModuleId) return false;
    peqDataOf(mHandle)->setRunningEqIndex(*groupIndex);
    setResult(std::make_shared<RcpBaseResult>(std::vector<std::uint8_t>{*groupIndex}));
    return true;
}

} // namespace chipsdk
