#pragma once

#include <cstdint>

// The checksums of the conference cameras' serial file transfer (EcpFrame.h). All start at 0
// and have no final XOR; the tables follow from the polynomials.
//
// Threads: pure functions, any thread.

// CRC-4 with polynomial x^4 + x^2 + x + 1, not reflected, over `count` nibbles (the low four bits
// of each byte), high nibble of a byte first when the caller splits bytes that way.
std::uint8_t calc_crc4(const std::uint8_t* nibbles, std::uint16_t count);
// CRC-8/MAXIM (Dallas 1-Wire): polynomial 0x31, reflected. "123456789" gives 0xA1.
std::uint8_t calc_crc8(const std::uint8_t* data, std::uint16_t length);
// CRC-8 with polynomial 0x07, not reflected. "123456789" gives 0xF4.
std::uint8_t ecp_calc_crc8(const std::uint8_t* data, std::uint16_t length);
// CRC-16/XMODEM: polynomial 0x1021, not reflected. "123456789" gives 0x31C3.
std::uint16_t calc_rcr16(const std::uint8_t* data, std::uint16_t length);
