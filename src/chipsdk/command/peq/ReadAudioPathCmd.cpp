#include "chipsdk/command/peq/ReadAudioPathCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/records/registry/ChipFamily.h"

namespace chipsdk {

using namespace peqpacket;

ReadAudioPathCmd::ReadAudioPathCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("ReadAudioPathCmd", mHandle);
    mRcpId = kReadNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kReadAnswerLength;
    mNvKeyId = usesNewerChipFamily(mHandle) ? kNewerNvKey : kOlderNvKey;
}

ReadAudioPathCmd::~ReadAudioPathCmd() = default;

std::vector<std::uint8_t> ReadAudioPathCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mNvKeyId).u16(kReadMaxLength).bytes());
}

bool ReadAudioPathCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const auto echo = RcpResponseReader(mPureResp).uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    if (*echo != mNvKeyId) return false;
    const auto record = nvReadData(mPureResp);
    if (!record) return rejectShortResponse();
    if (!record->empty()) setResult(std::make_shared<RcpBaseResult>(*record));
    return true;
}

} // namespace chipsdk
