#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace chipsdk {

// Truncation toward zero into a signed 32-bit field, as the equaliser's NV records store their
// values. Values the field cannot hold saturate and NaN stores 0, so that a wild value from the
// flat interface never turns into undefined behaviour.
inline std::int32_t truncateToInt32(double value)
{
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// The same into a signed 16-bit field.
inline std::int16_t truncateToInt16(double value)
{
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int16_t>::min()))
        return std::numeric_limits<std::int16_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int16_t>::max()))
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(value);
}

// A value stored in hundredths: multiplied by 100 in single precision, then truncated.
inline std::int32_t hundredthsOf(float value)
{
    const float product = value * 100.0f;
    return truncateToInt32(product);
}

inline void appendLe16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void appendLe32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>((bits >> shift) & 0xFF));
}

} // namespace chipsdk
