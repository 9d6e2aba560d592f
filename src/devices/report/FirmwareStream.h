#pragma once

#include "devices/report/FirmwarePacket.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// The shape most HID families stream a firmware file in: the file cut into pieces, each piece
// one report-8 firmware packet (FirmwarePacket.h) with a sequence number from 0, closed by a
// checksum where the family has one, with a pause after each packet where the family needs one.
// The families differ only in these numbers, so a stream is described by data:
//
//   webcam        128-byte output reports, 117 file bytes, CRC16_USB at 126, 8 ms on two models
//   one file      64-byte output reports, 32 file bytes, CRC16_USB at 41 (headsets, adapters)
//   two-file data 64-byte output reports, 53 file bytes, CRC16_USB at 62, type = the command
//   speakerphone  255-byte feature reports, 244 file bytes, CRC16_USB at 253, 5 ms
//   dongle file   64-byte output reports, 0xFF 2 n + 16 file bytes, CRC-16/MAXIM at 62, 5 ms
namespace report {

// What goes before each piece inside the packet's data.
enum class PiecePrefix : std::uint8_t {
    None,
    // 0xFF, 2, the piece's length; the packet's length field counts these three bytes too.
    MarkedLength,
};

struct FirmwareStreamShape {
    int packetSize = 64;
    std::uint8_t packetType = 0;
    int pieceBytes = 32;
    int crcOffset = 0; // 0: the packets carry no checksum
    Crc16Kind crcKind = Crc16Kind::Usb;
    bool featureReport = false; // else output reports
    std::int64_t pauseUs = 0;   // after each packet written
    PiecePrefix prefix = PiecePrefix::None;
};

// What a stream tells and asks while it runs; every member is optional.
struct FirmwareStreamControl {
    // Before each packet's write: the whole-number part of (file bytes sent, this packet's
    // included) / (file length) x 100.
    std::function<void(int percent)> progress;
    // After each packet written (sequence from 0).
    std::function<void(std::uint32_t sequence)> written;
    // Asked before the first packet and after each packet written: false ends the stream there.
    std::function<bool()> keepGoing;
};

struct FirmwareStreamResult {
    // The last write's result: 0, or -1 (also for a missing, unreadable or empty file).
    int result = -1;
    std::uint32_t packets = 0; // packets written
    std::uint32_t total = 0;   // packets the file makes
    bool stopped = false;      // keepGoing() ended it
    // Why it failed: "packet 17 of 240 was not written", "read failed after 4096 bytes: ...".
    QString error;
};

// Writes one packet (report id first); 0 when written.
using ReportWriter = std::function<int(const QByteArray& report)>;

// Streams the file at `path` in the given shape through `write`, on the calling thread, with the
// pauses on the platform clock. Stops at the first failed write: the packets already sent stay
// sent, and the progress told for the failed packet stands.
FirmwareStreamResult streamFirmware(const QString& path, const FirmwareStreamShape& shape, const ReportWriter& write,
                                    const FirmwareStreamControl& control = {});

} // namespace report
