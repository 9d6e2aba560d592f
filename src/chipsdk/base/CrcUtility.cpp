#include "chipsdk/base/CrcUtility.h"

#include <vector>

namespace chipsdk {

uint8_t ReverseBits(uint8_t value)
{
    uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1u << bit)) result |= static_cast<uint8_t>(0x80u >> bit);
    }
    return result;
}

uint8_t getMaxBitIndexOfOne(uint64_t value)
{
    if (value == 0) return 255;
    uint8_t index = 0;
    while (value >>= 1) ++index;
    return index;
}

uint16_t byteswap16(uint16_t value)
{
    return static_cast<uint16_t>((value << 8) | (value >> 8));
}

uint8_t CrcUtility::CRC8(const uint8_t* data, uint32_t length, uint8_t poly)
{
    const uint32_t generator = (static_cast<uint32_t>(poly) << 1) | 1u;
    const uint8_t degree = getMaxBitIndexOfOne(generator);
    if (degree > 8) return 0;
    const uint32_t top = 1u << degree;
    uint32_t reg = 0; // 16 bits are enough: the register never exceeds 2^(degree+1)
    auto step = [&](bool inputBit) {
        if (reg & top) reg ^= generator;
        reg = (reg << 1) & 0xFFFFu;
        if (inputBit) reg |= 1u;
    };
    for (uint32_t i = 0; i < length; ++i) {
        for (int bit = 7; bit >= 0; --bit) step((data[i] >> bit) & 1u);
    }
    for (uint8_t i = 0; i < degree; ++i) step(false);
    if (reg & top) reg ^= generator;
    return ReverseBits(static_cast<uint8_t>(reg & 0xFFu));
}

uint16_t CrcUtility::CRC16CCITT(const uint8_t* data, uint32_t length, uint16_t init, bool reverseInput, bool swapOutput)
{
    std::vector<uint8_t> bytes(data, data + length);
    if (reverseInput) bytes = std::vector<uint8_t>(bytes.rbegin(), bytes.rend());
    uint16_t reg = init;
    for (uint8_t byte : bytes) {
        reg ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 0x8000u) ? static_cast<uint16_t>((reg << 1) ^ 0x1021u) : static_cast<uint16_t>(reg << 1);
    }
    return swapOutput ? byteswap16(reg) : reg;
}

} // namespace chipsdk
