#include "chipsdk/records/anc/AncGain.h"

#include <cmath>

namespace chipsdk {

std::int16_t AncGain::toChipValue(double gain)
{
    const double hundredths = std::trunc(gain * 100.0);
    if (!std::isfinite(hundredths)) return 0;
    // fmod is exact: what remains is the value's low 16 bits, as a number within ±65535.
    const auto lowBits = static_cast<std::int32_t>(std::fmod(hundredths, 65536.0));
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lowBits));
}

} // namespace chipsdk
