#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// The frames of the conference cameras' serial file transfer, on the camera's USB serial port.
//
// A frame (every multi-byte field big-endian, n payload bytes):
//   0   2  head 0xAA 0xBB
//   2   2  frame length n + 7, head and tail included
//   4   1  flags: bits 4-7 CRC-4 of the length's four nibbles and the flags' low nibble,
//          bits 1-3 the frame type, bit 0 zero
//   5   n  payload
//   5+n 2  tail 0xCC 0xDD
// Every frame of the file transfer has type 2. The high nibble of the payload's first byte is
// the file command; the host's commands carry a checksum of what precedes it:
//   request  0x10, CRC-8                       (host)
//   ready    0x3?                              (camera)
//   info     0x40, name length + 5 (2), file length (4), 0x05, name (UTF-8), CRC-8   (host)
//   data     0x50, piece length (2), package number from 1 (2), the piece, CRC-16/XMODEM (host)
//   finish   0x60, CRC-8                       (host)
//   ack      0x7?, error 0x8?                  (camera)
// "name length + 5" counts the file length, the 0x05 byte and the name. Which CRC-8 a camera
// checks depends on the model (Crc8Kind).
namespace conference::ecp {

inline constexpr std::uint8_t kFileFrameType = 2;
inline constexpr int kFrameOverhead = 7;
inline constexpr int kMaxPayload = 0xFFFF - kFrameOverhead;
// Command, length, package number and CRC-16 around a data package's file bytes.
inline constexpr int kMaxPackageBytes = kMaxPayload - 7;

enum class FileCommand : std::uint8_t {
    Request = 1,
    Ready = 3,
    Info = 4,
    Data = 5,
    Finish = 6,
    FinishAck = 7,
    Error = 8,
};

enum class Crc8Kind : std::uint8_t {
    Maxim,  // CRC-8/MAXIM (the conference cameras)
    Poly07, // polynomial 0x07 (the QLX camera)
};

// A frame around `payload`; empty when the payload does not fit a frame.
QByteArray frame(QByteArrayView payload, std::uint8_t type = kFileFrameType);
// The request or finish command: the command byte and its CRC-8, framed.
QByteArray fileCommand(FileCommand command, Crc8Kind crc);
// The file's announcement; empty when the name does not fit.
QByteArray fileInfo(const QString& name, std::uint32_t length, Crc8Kind crc);
// One data package (`number` from 1); empty when the piece does not fit.
QByteArray fileData(QByteArrayView piece, std::uint16_t number);

// The CRC-8 of the host's commands, of the given kind.
std::uint8_t crc8(Crc8Kind kind, QByteArrayView data);

// The file command of a received payload (its first byte's high nibble); nullopt when empty.
std::optional<std::uint8_t> commandOf(QByteArrayView payload);

} // namespace conference::ecp
