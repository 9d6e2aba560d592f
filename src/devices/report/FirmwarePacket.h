#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// The report-8 firmware packet the HID families stream their files in:
//
//   byte 0      report id 8
//   byte 1      group 3 (upgrade)
//   byte 2      packet type (the family says which)
//   bytes 3-6   sequence number, high byte first
//   bytes 7-8   data length, high byte first
//   bytes 9..   data
//
// Packets that are closed by a 16-bit checksum carry it high byte first straight after the bytes
// it covers; how many bytes it covers and which of the two checksums it is differ per family and
// packet type, so the caller states both.
namespace report {

inline constexpr std::uint8_t kFirmwareReportId = 8;
inline constexpr std::uint8_t kUpgradeGroup = 3;
inline constexpr int kFirmwareDataOffset = 9;

enum class Crc16Kind {
    Usb,   // the checksum of CRCTools::crc_check
    Maxim, // the checksum of CRCTools::crc_verify (catalogue CRC-16/MAXIM)
};

std::uint16_t crc16(QByteArrayView bytes, Crc16Kind kind);

// A zero-filled packet of `size` bytes with the header above and `data` from byte 9.
// Empty when the data does not fit.
QByteArray firmwarePacket(int size, std::uint8_t type, std::uint32_t sequence, std::uint16_t dataLength,
                          QByteArrayView data);

// Writes the checksum of bytes 0 to coveredBytes - 1 into bytes coveredBytes and coveredBytes + 1,
// high byte first. Does nothing when the packet is too short to hold it.
void placeCrc16(QByteArray& packet, int coveredBytes, Crc16Kind kind);

} // namespace report
