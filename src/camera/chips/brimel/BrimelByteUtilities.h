#pragma once

#include <cstdint>

// Byte-order and bit-order helpers of the Brimel library.
//
// Threads: pure functions.
namespace brimel {

std::uint16_t swap_uint16(std::uint16_t value);
// Reverses the two bytes and sign-extends the result.
std::int16_t swap_int16(std::int16_t value);
std::uint32_t swap_uint32(std::uint32_t value);
std::int32_t swap_int32(std::int32_t value);
std::uint64_t swap_uint64(std::uint64_t value);
std::int64_t swap_int64(std::int64_t value);
// The byte with its bit order reversed.
std::uint8_t RevByte(std::uint8_t value);
// Reverses the order of the bytes and the bit order of each, in place.
void RevBytes(std::uint8_t* buffer, std::uint32_t length);
// Kept for callers of the old interface: does nothing.
int reverseByte();

} // namespace brimel
