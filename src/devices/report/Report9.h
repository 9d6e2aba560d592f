#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The unit-addressed report-9 frame of the Tonewell-edition devices and the KJ3 camera, and the
// report-10 data-stream packet of the Tonewell file transfer.
//
// Report 9, 32 bytes:
//   byte 0      report id 9
//   byte 1      unit address in bits 5-7 (`dstAddress`), function in bits 0-4 (`dstFunction`)
//   byte 2      `subtype`
//   byte 3      `command`
//   byte 4      packet index
//   bytes 5-6   total length of the command's data, LOW byte first (unlike report 7)
//   byte 7      number of data bytes in this packet
//   bytes 8-31  data (at most 24 bytes)
//
// Report 10, 64 bytes: id 10, address/function 31, an 8-bit packet counter, data length (at most
// 60) and the zero-padded data.
namespace report {

inline constexpr std::uint8_t kReport9Id = 9;
inline constexpr int kReport9Size = 32;
inline constexpr int kReport9DataOffset = 8;
inline constexpr int kReport9Capacity = kReport9Size - kReport9DataOffset;

inline constexpr std::uint8_t kReport10Id = 10;
inline constexpr int kReport10Size = 64;
inline constexpr int kReport10DataOffset = 4;
inline constexpr int kReport10Capacity = kReport10Size - kReport10DataOffset;
inline constexpr std::uint8_t kDataStreamFunction = 31;

struct Report9Header {
    std::uint8_t packetIndex = 0;
    std::uint16_t totalLength = 0;
    std::uint8_t packetLength = 0;

    static constexpr Report9Header regular(int length)
    {
        return {0, static_cast<std::uint16_t>(length), static_cast<std::uint8_t>(length)};
    }
    // Bytes 4 to 7 exactly as given (byte 5 is the low byte of the total length).
    static constexpr Report9Header raw(std::uint8_t byte4, std::uint8_t byte5, std::uint8_t byte6, std::uint8_t byte7)
    {
        return {byte4, static_cast<std::uint16_t>(byte5 | (byte6 << 8)), byte7};
    }
};

// The functions (command families) of the unit-addressed protocol, shared by every report-9 device.
namespace function {
inline constexpr std::uint8_t kPower = 0;
inline constexpr std::uint8_t kIdentity = 1;
inline constexpr std::uint8_t kPrompt = 2;
inline constexpr std::uint8_t kImage = 4;
inline constexpr std::uint8_t kAudio = 5;
inline constexpr std::uint8_t kBluetooth = 6;
inline constexpr std::uint8_t kUpgrade = 9;
} // namespace function

// Byte 1: the low three bits of `address` in bits 5-7, the low five bits of `function` in 0-4.
constexpr std::uint8_t unitAddressByte(std::uint8_t address, std::uint8_t function)
{
    return static_cast<std::uint8_t>(((address & 0x07) << 5) | (function & 0x1F));
}
constexpr std::uint8_t unitAddressOf(std::uint8_t addressByte)
{
    return static_cast<std::uint8_t>(addressByte >> 5);
}
constexpr std::uint8_t functionOf(std::uint8_t addressByte)
{
    return static_cast<std::uint8_t>(addressByte & 0x1F);
}

// Empty when the data does not fit the 24 data bytes.
QByteArray report9(std::uint8_t address, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                   Report9Header header, QByteArrayView data = {});

// Empty when the data is longer than 60 bytes.
QByteArray report10(std::uint8_t address, std::uint8_t counter, QByteArrayView data);

} // namespace report
