#include "chipsdk/command/peq/UpdatePeqSubsetCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqSubsetList.h"

namespace chipsdk {

using namespace peqpacket;

UpdatePeqSubsetCmd::UpdatePeqSubsetCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("UpdatePeqSubsetCmd", mHandle);
    mRcpId = kWriteNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kWriteAnswerLength;
}

UpdatePeqSubsetCmd::~UpdatePeqSubsetCmd() = default;

std::vector<std::uint8_t> UpdatePeqSubsetCmd::genRcpPacket()
{
    const auto data = peqDataOf(mHandle);
    std::vector<std::uint8_t> list = data->getWriteBackPeqSubsetContent();
    const std::uint16_t coefKey = nvKeyOf(data->getPeqCoefTargetNvKey());
    if (!PeqSubsetList::containsNvKey(list, coefKey)) list = PeqSubsetList::withSetAppended(list, coefKey);
    data->setWriteBackPeqSubsetContent(list);
    const std::uint16_t audioPathKey = nvKeyOf(data->getAudioPathTargetNvKey());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(audioPathKey).append(list).bytes());
}

bool UpdatePeqSubsetCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto echo = RcpResponseReader(mPureResp).uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    return *echo == nvKeyOf(peqDataOf(mHandle)->getAudioPathTargetNvKey());
}

} // namespace chipsdk
