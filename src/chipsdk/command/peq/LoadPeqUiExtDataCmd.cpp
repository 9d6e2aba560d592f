#include "chipsdk/command/peq/LoadPeqUiExtDataCmd.h"

#include "chipsdk/command/RcpPayload.h"
#include "chipsdk/command/peq/PeqPacketSupport.h"
#include "chipsdk/peq/PeqUiExtDataStru.h"

namespace chipsdk {

using namespace peqpacket;

namespace {

// The extended record is read with its own, larger limit.
constexpr std::uint16_t kExtReadMaxLength = 4096;

} // namespace

LoadPeqUiExtDataCmd::LoadPeqUiExtDataCmd(int handle, unsigned short nvKey)
    : NvKeyReadPacket(handle, "LoadPeqUiExtDataCmd", nvKey, kDataPosition + PeqUiExtDataStru::kLength,
                      EmptyData::Refused)
{
}

LoadPeqUiExtDataCmd::~LoadPeqUiExtDataCmd() = default;

std::vector<std::uint8_t> LoadPeqUiExtDataCmd::genRcpPacket()
{
    return BaseRcpPacket::genRcpPacket(mRcpId, mRcpType, RcpPayload().u16(mNvKeyId).u16(kExtReadMaxLength).bytes());
}

std::optional<std::vector<std::uint8_t>> LoadPeqUiExtDataCmd::resultOf(const RcpResponseReader& /*pure*/,
                                                                       const std::vector<std::uint8_t>& data) const
{
    if (data.size() < PeqUiExtDataStru::kLength) return std::nullopt;
    return data;
}

bool LoadPeqUiExtDataCmd::respParser(std::vector<std::uint8_t>& response)
{
    if (!NvKeyReadPacket::respParser(response)) return false;
    const PeqUiExtDataStru ext = *PeqUiExtDataStru::fromRaw(mResults.back()->mResultBytes);
    // The record goes into the store, not into the results.
    mResults.pop_back();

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
