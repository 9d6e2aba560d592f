#include "chipsdk/peq/PeqUiExtDataStru.h"

#include "chipsdk/command/RcpResponseReader.h"
#include "chipsdk/peq/PeqNumbers.h"

namespace chipsdk {

std::optional<PeqUiExtDataStru> PeqUiExtDataStru::fromRaw(const std::vector<unsigned char>& raw)
{
    const RcpResponseReader reader(raw);
    if (!reader.covers(0, kLength)) return std::nullopt;
    PeqUiExtDataStru record;
    record.mCategoryId = static_cast<std::int32_t>(*reader.uint32At(0));
    record.mPayloadId = static_cast<std::int32_t>(*reader.uint32At(4));
    record.mSampleRate = static_cast<std::int32_t>(*reader.uint32At(8));
    record.mBandCount = static_cast<std::int16_t>(*reader.uint16At(12));
    record.mMasterGain = static_cast<std::int32_t>(*reader.uint32At(14));
    return record;
}

void PeqUiExtDataStru::setMasterGain(double masterGainDb)
{
    mMasterGain = truncateToInt32(masterGainDb * 100.0);
}

std::vector<unsigned char> PeqUiExtDataStru::getRaw() const
{
    std::vector<unsigned char> raw;
    appendLe32(raw, mCategoryId);
    appendLe32(raw, mPayloadId);
    appendLe32(raw, mSampleRate);
    appendLe16(raw, static_cast<std::uint16_t>(mBandCount));
    appendLe32(raw, mMasterGain);
    return raw;
}

} // namespace chipsdk
