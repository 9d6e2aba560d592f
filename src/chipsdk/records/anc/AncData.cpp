#include "chipsdk/records/anc/AncData.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/records/anc/AncGain.h"

namespace chipsdk {

std::vector<std::uint8_t> AncData::generateWriteBackAncData() const
{
    std::vector<std::uint8_t> record;
    record.reserve(kWriteBackLength);
    record.push_back(mSettings.mAncPassthruFilter != 0 ? 1 : 0);
    record.push_back(static_cast<std::uint8_t>(mSettings.mAncPassthruFilter & 0xFF));
    for (const double gain : {mSettings.mAncGain, mSettings.mPassthruGain}) {
        const auto bytes = ByteUtility::IntegerToBytes<short>(AncGain::toChipValue(gain));
        record.insert(record.end(), bytes.begin(), bytes.end());
    }
    const auto mode = ByteUtility::IntegerToBytes<unsigned int>(mSettings.mAncMode);
    record.insert(record.end(), mode.begin(), mode.end());
    return record;
}

} // namespace chipsdk
