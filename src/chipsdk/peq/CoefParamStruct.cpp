#include "chipsdk/peq/CoefParamStruct.h"

#include "chipsdk/peq/PeqNumbers.h"

#include <utility>

namespace chipsdk {

CoefParamStruct::CoefParamStruct(short rate, short count, std::vector<unsigned char> coefBytes)
    : mCoefBytes(std::move(coefBytes))
{
    appendLe16(mRateBytes, static_cast<std::uint16_t>(rate));
    appendLe16(mCountBytes, static_cast<std::uint16_t>(count));
}

std::vector<unsigned char> CoefParamStruct::getRaw() const
{
    std::vector<unsigned char> raw = mRateBytes;
    raw.insert(raw.end(), mCountBytes.begin(), mCountBytes.end());
    raw.insert(raw.end(), mCoefBytes.begin(), mCoefBytes.end());
    return raw;
}

} // namespace chipsdk
