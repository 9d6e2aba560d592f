#pragma once

#include <cstdint>

namespace chipsdk {

// The CRC-8 that protects each firmware page sent during an update, and a CRC-16 of the CCITT family.
// Stateless and thread-safe.
class CrcUtility {
public:
    // CRC-8 with generator (poly << 1) | 1 (0x98 gives 0x131), initial value 0, input bits taken most significant
    // first, output reflected, no final XOR. "123456789" with 0x98 gives 0x45. The bit order is part of the
    // firmware-update protocol: the device checks each page with exactly this function.
    static uint8_t CRC8(const uint8_t* data, uint32_t length, uint8_t poly);

    // CRC-16 with polynomial 0x1021 from `init`; `reverseInput` reverses the order of the bytes (not the bits)
    // first, `swapOutput` swaps the result's two bytes.
    static uint16_t CRC16CCITT(const uint8_t* data, uint32_t length, uint16_t init, bool reverseInput, bool swapOutput);
};

// The 8 bits of `value` in reverse order: 0x01 gives 0x80.
uint8_t ReverseBits(uint8_t value);
// Zero-based index of the highest set bit; 0 gives 255.
uint8_t getMaxBitIndexOfOne(uint64_t value);
// The two bytes swapped: 0x1234 gives 0x3412.
uint16_t byteswap16(uint16_t value);

} // namespace chipsdk
