#include "chipsdk/base/ApiNumber.h"

#include <cmath>
#include <limits>

namespace chipsdk::ApiNumber {

std::int64_t truncate(double value)
{
    if (std::isnan(value)) return 0;
    // -2^63 is exact as a double; 2^63 is the first value past the top of the range.
    constexpr double kLowest = -9223372036854775808.0;
    constexpr double kPastHighest = 9223372036854775808.0;
    if (value <= kLowest) return std::numeric_limits<std::int64_t>::min();
    if (value >= kPastHighest) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(value); // in range: truncation toward zero is defined
}

} // namespace chipsdk::ApiNumber
