/*
 * Computes the four checksums of the file transfer by table lookup. The tables are built at
 * compile time from their polynomials, one entry for each possible nibble or byte, and the calc
 * functions then fold the input into a running remainder. The two CRC-8 functions share one loop
 * and differ in their table alone. Empty input gives 0.
 */
#include "devices/conference/VXKJ1Crc.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 16> makeCrc4Table()
{
    std::array<std::uint8_t, 16> table{};
    for (unsigned i = 0; i < 16; ++i) {
        unsigned crc = i;
        // Each step shifts out the top bit and, if it was set, folds in the polynomial. Entry 1
        // goes 2, 4, 8 and then 7.
        for (int bit = 0; bit < 4; ++bit) crc = (crc & 0x8) ? ((crc << 1) ^ 0x7) & 0xF : (crc << 1) & 0xF;
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> makeCrc8Table(std::uint8_t polynomial, bool reflected)
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) {
            // The reflected form shifts right and tests the low bit, so its polynomial must be
            // passed bit-reversed.
            if (reflected)
                crc = (crc & 0x01) ? (crc >> 1) ^ polynomial : crc >> 1;
            else
                crc = (crc & 0x80) ? ((crc << 1) ^ polynomial) & 0xFF : (crc << 1) & 0xFF;
        }
        table[i] = static_cast<std::uint8_t>(crc);
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> makeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // The byte starts in the high half because this CRC takes the top bit first; entry 1 comes
        // out as 0x1021.
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr auto kCrc4Table = makeCrc4Table();
// 0x31 reflected is 0x8C.
constexpr auto kMaximTable = makeCrc8Table(0x8C, true);
constexpr auto kPoly07Table = makeCrc8Table(0x07, false);
constexpr auto kXmodemTable = makeCrc16Table();

std::uint8_t crc8With(const std::array<std::uint8_t, 256>& table, const std::uint8_t* data, std::uint16_t length)
{
    std::uint8_t crc = 0;
    // Both operands are single bytes, so the index stays within the 256 entries.
    for (std::uint16_t i = 0; i < length; ++i) crc = table[crc ^ data[i]];
    return crc;
}

} // namespace

std::uint8_t calc_crc4(const std::uint8_t* nibbles, std::uint16_t count)
{
    std::uint8_t crc = 0;
    // The mask drops the high four bits of an input byte and keeps the index inside the 16
    // entries.
    for (std::uint16_t i = 0; i < count; ++i) crc = kCrc4Table[(crc ^ nibbles[i]) & 0xF];
    return crc;
}

std::uint8_t calc_crc8(const std::uint8_t* data, std::uint16_t length)
{
    return crc8With(kMaximTable, data, length);
}

std::uint8_t ecp_calc_crc8(const std::uint8_t* data, std::uint16_t length)
{
    return crc8With(kPoly07Table, data, length);
}

std::uint16_t calc_rcr16(const std::uint8_t* data, std::uint16_t length)
{
    std::uint16_t crc = 0;
    for (std::uint16_t i = 0; i < length; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ kXmodemTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}
