#include "devices/headset/HeadsetCrc32.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 16> makeNibbleTable()
{
    std::array<std::uint32_t, 16> table{};
    for (std::uint32_t i = 0; i < 16; ++i) {
        std::uint32_t value = i;
        for (int bit = 0; bit < 4; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 16> kNibbleTable = makeNibbleTable();

} // namespace

std::uint32_t utils_crc32(std::uint32_t previous, QByteArrayView bytes)
{
    std::uint32_t crc = ~previous;
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        crc = kNibbleTable[(crc ^ byte) & 0x0F] ^ (crc >> 4);
        crc = kNibbleTable[(crc ^ (byte >> 4)) & 0x0F] ^ (crc >> 4);
    }
    return ~crc;
}
