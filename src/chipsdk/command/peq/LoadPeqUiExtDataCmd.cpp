#include "chipsdk/command/peq/LoadPeqUiExtDataCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

// The extended record is read with its own, larger limit.
constexpr std::uint16_t kExtReadMaxLength = 4096;
constexpr std::uint32_t kExtAnswerLength = kDataIndex + PeqUiExtDataStru::kLength;

} // namespace

LoadPeqUiExtDataCmd::LoadPeqUiExtDataCmd(int handle, unsigned short nvKey) : BaseRcpPacket(handle), mNvKeyId(nvKey)
{
    mTag = makeTag("LoadPeqUiExtDataCmd", mHandle);
    mRcpId = kReadNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kExtAnswerLength;
}

LoadPeqUiExtDataCmd::~LoadPeqUiExtDataCmd() = default;

std::vector<std::uint8_t> LoadPeqUiExtDataCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mNvKeyId).u16(kExtReadMaxLength).bytes());
}

bool LoadPeqUiExtDataCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    const RcpResponseReader reader(mPureResp);
    const auto echo = reader.uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    if (*echo != mNvKeyId) return false;
    const auto raw = reader.bytesAt(kDataIndex, PeqUiExtDataStru::kLength);
    if (!raw) return rejectShortResponse();
    const PeqUiExtDataStru ext = *PeqUiExtDataStru::fromRaw(*raw);

    const auto data = peqDataOf(mHandle);
    MarloEQSettings settings = data->getExtEqSettings();
    settings.setCategoryId(ext.getCategoryID());
    MarloEQPayload payload = settings.getEqPayload();
    payload.setIndex(ext.getPayloadID());
    payload.setSampleRate(ext.getSampleRate());
    payload.setBandCount(static_cast<float>(ext.getBandCount()));
    payload.setLeftGain(static_cast<float>(ext.getMasterGain()));
    payload.setRightGain(static_cast<float>(ext.getMasterGain()));
    payload.setCalibration(0);
    settings.setEqPayload(payload);
    data->setExtEqSettings(settings);
    return true;
}

} // namespace chipsdk
