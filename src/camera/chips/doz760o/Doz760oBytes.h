#pragma once

#include <cstdint>

// Byte order of the DOZ760o formats, stated where a field is read or written: the flash-transfer
// record, the customer memory and the raw image's version block are big-endian, "IMAGE+" headers,
// version words and chip parameters little-endian. Callers check the bounds before they read.
namespace doz760o::bytes {

inline std::uint16_t be16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>((at[0] << 8) | at[1]);
}

inline std::uint16_t le16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

inline std::uint32_t le32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} | (std::uint32_t{at[1]} << 8) | (std::uint32_t{at[2]} << 16) |
           (std::uint32_t{at[3]} << 24);
}

inline void putBe32(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

inline void putLe16(std::uint8_t* at, std::uint16_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLe32(std::uint8_t* at, std::uint32_t value)
{
    putLe16(at, static_cast<std::uint16_t>(value));
    putLe16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace doz760o::bytes
