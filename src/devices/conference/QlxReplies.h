#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

// The QLX streaming camera's replies that its page reads field by field: the name and version
// replies of the camera on USB, and the three status packets a master camera relays for a QLX
// camera joined over its wireless link ([7, 12, 0x22, packet, …]). Every reader stays inside the
// report it is given: a report too short for what it reads gives std::nullopt.
//
// Threads: pure functions; any thread.
namespace conference {

// A setting's four values in a status packet, each two bytes high byte first.
struct QlxRange {
    std::int32_t current = 0;
    std::int32_t defaultValue = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    friend bool operator==(const QlxRange&, const QlxRange&) = default;
};

struct QlxStatus {
    enum class Kind { Error, Settings, Ranges, Identity };
    Kind kind = Kind::Error;
    std::uint8_t packet = 0;
    // Packet 0 (Settings).
    bool horizontalFlip = false;
    bool verticalFlip = false;
    bool autoFlip = false;
    bool fiftyHertz = false; // anti-flicker 1; any other value is 60 Hz
    bool autoWhiteBalance = false;
    bool autoPowerOn = false; // 2 is on
    QlxRange brightness;
    QlxRange contrast;
    std::int32_t sharpnessCurrent = 0;
    std::uint8_t sharpnessDefaultHigh = 0;
    // Packet 1 (Ranges).
    std::uint8_t sharpnessDefaultLow = 0;
    std::int32_t sharpnessMinimum = 0;
    std::int32_t sharpnessMaximum = 0;
    QlxRange saturation;
    QlxRange whiteBalance;
    std::uint8_t productIdHigh = 0;
    std::uint8_t productIdLow = 0;
    std::uint8_t serialLength = 0;
    std::uint8_t versionLength = 0;
    // Packet 2 and later (Identity): bytes 7 to 31, the serial number's characters, then the
    // version bytes.
    QByteArray identity;
};

// The status packet a master relayed. Byte 7 of 0x40 marks an error whatever the packet number
// (a packet 1 whose sharpness-default low byte is 0x40 reads as an error too). std::nullopt for a
// report that is no status packet or is shorter than 32 bytes.
std::optional<QlxStatus> decodeQlxStatus(QByteArrayView report);

// The serial number of an identity packet: its first `length` bytes, one character each, never
// past the packet's end.
QString qlxSerialNumber(const QByteArray& identity, int length);
// The version of an identity packet: the `versionLength` bytes after the serial number's
// `serialLength`, within the packet's first 25 bytes, each as lower-case hexadecimal without a
// leading zero, then grouped by digits: "." between two digits, "/" after every third one, so
// digits 1 0 2 0 0 5 read "1.0.2/0.0.5".
QString qlxVersion(const QByteArray& identity, int serialLength, int versionLength);

// The name reply [7, 11, 0x12, 0, 0, 0, n, name…]: the UTF-8 name of at most n bytes, cut at the
// report's end; std::nullopt for a report too short to hold its length byte, or a name that is not
// UTF-8.
std::optional<QString> qlxName(QByteArrayView report);

} // namespace conference
