#include "camera/chips/brimel/BrimelByteUtilities.h"

#include <algorithm>

namespace brimel {

namespace {

constexpr std::uint8_t kNibbleReversal[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};

template <typename Unsigned>
Unsigned reverseBytes(Unsigned value)
{
    Unsigned result = 0;
    for (unsigned index = 0; index < sizeof(Unsigned); ++index) {
        result = static_cast<Unsigned>((result << 8) | (value & 0xFF));
        value = static_cast<Unsigned>(value >> 8);
    }
    return result;
}

} // namespace

std::uint16_t swap_uint16(std::uint16_t value)
{
    return reverseBytes(value);
}

std::int16_t swap_int16(std::int16_t value)
{
    return static_cast<std::int16_t>(reverseBytes(static_cast<std::uint16_t>(value)));
}

std::uint32_t swap_uint32(std::uint32_t value)
{
    return reverseBytes(value);
}

std::int32_t swap_int32(std::int32_t value)
{
    return static_cast<std::int32_t>(reverseBytes(static_cast<std::uint32_t>(value)));
}

std::uint64_t swap_uint64(std::uint64_t value)
{
    return reverseBytes(value);
}

std::int64_t swap_int64(std::int64_t value)
{
    return static_cast<std::int64_t>(reverseBytes(static_cast<std::uint64_t>(value)));
}

std::uint8_t RevByte(std::uint8_t value)
{
    return static_cast<std::uint8_t>((kNibbleReversal[value & 0x0F] << 4) | kNibbleReversal[value >> 4]);
}

void RevBytes(std::uint8_t* buffer, std::uint32_t length)
{
    if (buffer == nullptr) return;
    std::reverse(buffer, buffer + length);
    for (std::uint32_t index = 0; index < length; ++index) buffer[index] = RevByte(buffer[index]);
}

int reverseByte()
{
    return 0;
}

} // namespace brimel
