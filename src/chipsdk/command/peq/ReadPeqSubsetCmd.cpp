#include "chipsdk/command/peq/ReadPeqSubsetCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"

namespace chipsdk {

using namespace peqpacket;

ReadPeqSubsetCmd::ReadPeqSubsetCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("ReadPeqSubsetCmd", mHandle);
    mRcpId = kReadNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kReadAnswerLength;
}

ReadPeqSubsetCmd::~ReadPeqSubsetCmd() = default;

std::vector<std::uint8_t> ReadPeqSubsetCmd::genRcpPacket()
{
    const std::uint16_t key = nvKeyOf(peqDataOf(mHandle)->getAudioPathTargetNvKey());
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(key).u16(kReadMaxLength).bytes());
}

bool ReadPeqSubsetCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto data = peqDataOf(mHandle);
    const auto echo = RcpResponseReader(mPureResp).uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    if (*echo != nvKeyOf(data->getAudioPathTargetNvKey())) return false;
    auto list = nvReadData(mPureResp);
    if (!list) return rejectShortResponse();
    if (list->empty()) {
        const std::uint16_t coefKey = nvKeyOf(data->getPeqCoefTargetNvKey());
        list = RcpPayload().u16(1).u16(1).u16(0).u16(coefKey).bytes();
    }
    data->setWriteBackPeqSubsetContent(*list);
    setResult(std::make_shared<RcpBaseResult>(*list));
    return true;
}

} // namespace chipsdk
