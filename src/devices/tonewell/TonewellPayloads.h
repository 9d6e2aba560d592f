#pragma once

#include "devices/command/CommandTable.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The data bytes of the Tonewell settings whose set command takes composed fields, for the
// command table rows of TonewellCommands.h (sent with sendSetData or, for the name, sendPacket).
// Pages compose them here and nowhere else, so that the device's byte order is written once.
namespace tonewell {

// The name message's length byte counts the name's UTF-8 bytes; 254 keeps the whole message
// (length byte included) within 255 bytes, the packet index and the low byte of its total.
inline constexpr int kBtNameCapacity = 254;
// A name packet carries at most this many bytes of the message (one report 9's data).
inline constexpr int kNamePacketBytes = 24;

// Stand-by: [0, 0, 0] switches it off (0 minutes), [1, minutes low, minutes high] on.
QByteArray standbyTimePayload(std::uint16_t minutes);
// [sound, switch, language].
QByteArray notificationSoundPayload(std::uint8_t sound, bool on, std::uint8_t language);
// [switch, time low, time high].
QByteArray reconnectionPayload(bool on, std::uint16_t time);
// [type, six address bytes] from 12 hexadecimal digits, optionally separated by ':' or '-';
// nothing for any other text.
std::optional<QByteArray> btAddressPayload(std::uint8_t type, const QString& address);

// One report of the name message: its data and its header (packet index, the message's length
// low and high, the data's length).
struct NamePacket {
    QByteArray data;
    devices::WireHeader header;
};
// The name message (the name's UTF-8 length in one byte, then the name) cut into packets of
// kNamePacketBytes, in the order they are sent; nothing for a name of more than kBtNameCapacity
// bytes (refused, not cut).
std::optional<std::vector<NamePacket>> namePackets(const QString& name);

} // namespace tonewell
