#include "chipsdk/peq/PeqConverter.h"

#include "chipsdk/peq/PeqNumbers.h"

#include <algorithm>

namespace chipsdk {

MarloEQPayload PeqConverter::convertToEqPayload(const PeqUiDataStru& ui) const
{
    MarloEQPayload payload;
    std::vector<MarloEQPayload::EQIDParam> params;
    for (const auto& band : ui.getPeqBandInfoList()) {
        if (!band.isEnable()) continue;
        MarloEQPayload::EQIDParam param;
        param.setFrequency(band.getFreq());
        param.setGainValue(band.getGain());
        param.setBandType(band.getBandType());
        param.setQValue(band.getQ());
        params.push_back(param);
    }
    payload.setBandCount(static_cast<float>(params.size()));
    payload.setIirParams(params);
    return payload;
}

MarloEQPayload PeqConverter::convertToEqPayload2(const EqPayload& record) const
{
    // The flat record has ten band slots whatever its count claims.
    const int bandCount = std::clamp(record.band_count, 0, EqPayload::kBandSlots);
    MarloEQPayload payload;
    payload.setIndex(record.index);
    payload.setSampleRate(record.sample_rate);
    payload.setBandCount(static_cast<float>(bandCount));
    payload.setCalibration(static_cast<float>(record.calibration));
    payload.setLeftGain(static_cast<float>(record.left_gain));
    payload.setRightGain(static_cast<float>(record.right_gain));
    std::vector<MarloEQPayload::EQIDParam> params;
    for (int i = 0; i < bandCount; ++i) {
        const EqPayload::Band& band = record.bands[i];
        MarloEQPayload::EQIDParam param;
        param.setBandType(band.band_type);
        param.setFrequency(static_cast<float>(band.frequency));
        param.setGainValue(static_cast<float>(band.gain_value));
        param.setQValue(static_cast<float>(band.q_value));
        params.push_back(param);
    }
    payload.setIirParams(params);
    return payload;
}

PeqUiDataStru PeqConverter::convertToEqUiDataStru(const MarloEQPayload& payload) const
{
    std::vector<PeqBandInfo> bands;
    const auto params = payload.getIirParams();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const float q = params[i].getQValue();
        const float bandwidth = q == 0.0f ? 0.0f : params[i].getFrequency() / q;
        if (static_cast<float>(i) < payload.getBandCount()) {
            bands.emplace_back(params[i].getFrequency(), bandwidth, params[i].getGainValue(), 1);
        } else {
            bands.emplace_back(0.0f, 0.0f, 0.0f, 0);
        }
    }
    while (bands.size() < kUiBandCount) bands.emplace_back(0.0f, 0.0f, 0.0f, 0);
    PeqUiDataStru ui(bands);
    ui.setMasterGain(payload.getLeftGain());
    return ui;
}

PeqUiExtDataStru PeqConverter::convertToEqUiExtDataStru(int categoryId, const MarloEQPayload& payload) const
{
    PeqUiExtDataStru ext;
    ext.setCategoryID(categoryId);
    ext.setPayloadID(payload.getIndex());
    ext.setSampleRate(payload.getSampleRate());
    ext.setBandCount(truncateToInt16(payload.getBandCount()));
    ext.setMasterGain(payload.getLeftGain());
    return ext;
}

std::vector<std::uint8_t> PeqConverter::convertToEqCoefPayload(
    const std::map<PeqData::Rate, CoefParamStruct>& sets) const
{
    std::vector<std::uint8_t> payload;
    appendLe16(payload, static_cast<std::uint16_t>(sets.size()));
    appendLe16(payload, 0);
    for (const auto& [rate, set] : sets) {
        const auto raw = set.getRaw();
        payload.insert(payload.end(), raw.begin(), raw.end());
    }
    return payload;
}

} // namespace chipsdk
