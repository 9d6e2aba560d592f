#include "chipsdk/command/peq/LoadPeqUiDataCmd.h"

#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqConverter.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

// Enough for the key echo, the length and the 13 bytes every UI record starts with.
constexpr std::uint32_t kUiAnswerLength = 24;

} // namespace

LoadPeqUiDataCmd::LoadPeqUiDataCmd(int handle)
    : NvKeyReadPacket(handle, "LoadPeqUiDataCmd", 0, kUiAnswerLength, EmptyData::AcceptedAsEmptyResult)
{
}

LoadPeqUiDataCmd::~LoadPeqUiDataCmd() = default;

bool LoadPeqUiDataCmd::respParser(std::vector<std::uint8_t>& response)
{
    mCategoryId = mNvKeyId - mUiBaseNvKey + PeqData::kFirstUserCategoryId;
    if (!NvKeyReadPacket::respParser(response)) return false;
    const PeqUiDataStru ui(mResults.back()->mResultBytes);
    // The record goes into the store, not into the results.
    mResults.pop_back();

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
