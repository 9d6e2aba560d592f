#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The report-7 command frame shared by the webcam, conference-camera, speakerphone, headset,
// adapter and control-button command sets:
//
//   byte 0      report id 7
//   byte 1      command group
//   byte 2      command id within the group
//   byte 3      packet index
//   bytes 4-5   total length of the command's data, high byte first
//   byte 6      number of data bytes in this report
//   bytes 7..   data (25 bytes in the 32-byte form, 14 in the 21-byte form), zero after the data
//
// Some commands carry header bytes that do not match their data (a device firmware expects them
// that way); `Report7Header::raw` states such bytes exactly as they go on the wire.
namespace report {

inline constexpr std::uint8_t kReport7Id = 7;
inline constexpr int kReport7Size = 32;
inline constexpr int kReport7ShortSize = 21;
inline constexpr int kReport7DataOffset = 7;

struct Report7Header {
    std::uint8_t packetIndex = 0;
    std::uint16_t totalLength = 0;
    std::uint8_t packetLength = 0;

    // The regular header of a single-report command with `length` data bytes.
    static constexpr Report7Header regular(int length)
    {
        return {0, static_cast<std::uint16_t>(length), static_cast<std::uint8_t>(length)};
    }
    // Bytes 3 to 6 exactly as given.
    static constexpr Report7Header raw(std::uint8_t byte3, std::uint8_t byte4, std::uint8_t byte5, std::uint8_t byte6)
    {
        return {byte3, static_cast<std::uint16_t>((byte4 << 8) | byte5), byte6};
    }
};

// Maximum number of data bytes a report of `size` bytes carries.
constexpr int report7Capacity(int size)
{
    return size - kReport7DataOffset;
}

// A query: bytes 0 to 2 set, the rest zero.
QByteArray report7Query(std::uint8_t group, std::uint8_t command, int size = kReport7Size);
// A set command in the regular form: packet index 0, total and packet length = data length.
// Empty when the data does not fit the report.
QByteArray report7Set(std::uint8_t group, std::uint8_t command, QByteArrayView data, int size = kReport7Size);
// A frame with the header exactly as given. Empty when the data does not fit the report.
QByteArray report7(std::uint8_t group, std::uint8_t command, Report7Header header, QByteArrayView data = {},
                   int size = kReport7Size);

} // namespace report
