#pragma once

#include <cstdint>

namespace chipsdk {

// Turns the numbers an API call carries as doubles back into the integers a task takes. Every double has a
// defined result: it is truncated toward zero, NaN counts as 0 and values beyond the signed 64-bit range
// saturate; then only as many low bits are kept as the argument has (300 as a byte is 44, -1 as a byte is 255).
//
// Threads: pure functions.
namespace ApiNumber {

std::int64_t truncate(double value);

inline std::uint8_t lowByte(double value)
{
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(truncate(value)));
}
inline std::int8_t signedByte(double value)
{
    return static_cast<std::int8_t>(lowByte(value));
}
inline std::uint16_t low16(double value)
{
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(truncate(value)));
}
inline std::uint32_t low32(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncate(value)));
}
// The signed 32-bit integer a call's number stands for; beyond that range it wraps like its low 32 bits.
inline std::int32_t toInt32(double value)
{
    return static_cast<std::int32_t>(low32(value));
}

} // namespace ApiNumber
} // namespace chipsdk
