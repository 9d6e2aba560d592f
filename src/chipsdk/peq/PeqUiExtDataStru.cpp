#include "chipsdk/peq/PeqUiExtDataStru.h"

#include "chipsdk/peq/PeqNumbers.h"

namespace chipsdk {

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
