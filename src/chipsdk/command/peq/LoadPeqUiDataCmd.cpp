#include "chipsdk/command/peq/LoadPeqUiDataCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqConverter.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

// Enough for the key echo, the length and the 13 bytes every UI record starts with.
constexpr std::uint32_t kUiAnswerLength = 24;

} // namespace

LoadPeqUiDataCmd::LoadPeqUiDataCmd(int handle) : BaseRcpPacket(handle)
{
    mTag = makeTag("LoadPeqUiDataCmd", mHandle);
    mRcpId = kReadNvRcpId;
    mRcpType = kTypeCommand;
    mExpectedRespType = kTypeResponse;
    mMinRespLength = kUiAnswerLength;
}

LoadPeqUiDataCmd::~LoadPeqUiDataCmd() = default;

std::vector<std::uint8_t> LoadPeqUiDataCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mNvKeyId).u16(kReadMaxLength).bytes());
}

bool LoadPeqUiDataCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!BaseRcpPacket::respParser(response)) return false;
    mCategoryId = mNvKeyId - mUiBaseNvKey + PeqData::kFirstUserCategoryId;
    const RcpResponseReader reader(mPureResp);
    const auto echo = reader.uint16At(kKeyEchoIndex);
    if (!echo) return rejectShortResponse();
    if (*echo != mNvKeyId) return false;
    // The record runs to the end of the answer; its own layout says where its bands end.
    const auto raw = reader.bytesFrom(kDataIndex);
    if (!raw) return rejectShortResponse();
    const PeqUiDataStru ui(*raw);

    const auto data = peqDataOf(mHandle);
    const int eqIndex = data->getEqIndexByCategoryId(mCategoryId);
    MarloEQPayload payload = PeqConverter().convertToEqPayload(ui);
    payload.setIndex(eqIndex);
    MarloEQSettings settings;
    settings.setCategoryId(mCategoryId);
    settings.setStatus(data->getRunningEqIndex() == eqIndex ? 1 : 0);
    settings.setEqPayload(payload);
    data->setEqSetting(eqIndex, settings);
    return true;
}

} // namespace chipsdk
