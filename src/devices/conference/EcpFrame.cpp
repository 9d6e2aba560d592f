/*
 * Builds the byte frames the host sends for a file transfer and reads the command out of a payload
 * received. fileCommand, fileInfo and fileData each assemble a payload, append a checksum over
 * what stands so far, and hand it to frame, which adds head, length, flags and tail. Nothing is
 * kept between calls, so the order of the commands and the package numbers are the caller's to
 * keep. An empty result means the input was too long, and must not be sent as a frame.
 */
#include "devices/conference/EcpFrame.h"

#include "devices/conference/VXKJ1Crc.h"
#include "devices/report/ByteOrder.h"

namespace conference::ecp {

namespace {

constexpr std::uint8_t kInfoMark = 0x05;

const std::uint8_t* bytesOf(QByteArrayView data)
{
    return reinterpret_cast<const std::uint8_t*>(data.data());
}

std::uint8_t commandByte(FileCommand command)
{
    // The command sits in the high nibble with the low one zero: Info is 4, so the byte is 0x40.
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(command) << 4);
}

} // namespace

std::uint8_t crc8(Crc8Kind kind, QByteArrayView data)
{
    const auto length = static_cast<std::uint16_t>(data.size());
    return kind == Crc8Kind::Poly07 ? ecp_calc_crc8(bytesOf(data), length) : calc_crc8(bytesOf(data), length);
}

QByteArray frame(QByteArrayView payload, std::uint8_t type)
{
    // At the limit of 65528 bytes the frame length is 65535, the largest its two bytes can hold.
    if (payload.size() > kMaxPayload) return {};
    const auto length = static_cast<std::uint16_t>(payload.size() + kFrameOverhead);
    const auto lowFlags = static_cast<std::uint8_t>((type & 0x7) << 1);
    const std::uint8_t nibbles[] = {
        static_cast<std::uint8_t>(length >> 12), static_cast<std::uint8_t>((length >> 8) & 0xF),
        static_cast<std::uint8_t>((length >> 4) & 0xF), static_cast<std::uint8_t>(length & 0xF), lowFlags};
    // The CRC-4 covers the low flags too, so they are fixed before it is computed. A two-byte
    // payload of type 2 has length 9: nibbles 0, 0, 0, 9, 4 give CRC 0xE and flags 0xE4.
    const auto flags = static_cast<std::uint8_t>((calc_crc4(nibbles, 5) << 4) | lowFlags);
    QByteArray out("\xAA\xBB", 2);
    out.reserve(length);
    out += report::be16(length);
    out += static_cast<char>(flags);
    out += payload;
    out += QByteArray("\xCC\xDD", 2);
    return out;
}

QByteArray fileCommand(FileCommand command, Crc8Kind crc)
{
    QByteArray payload = report::byte(commandByte(command));
    payload += static_cast<char>(crc8(crc, payload));
    return frame(payload);
}

QByteArray fileInfo(const QString& name, std::uint32_t length, Crc8Kind crc)
{
    const QByteArray utf8 = name.toUtf8();
    // The payload is the command, two length bytes, the counted fields and the CRC.
    if (utf8.size() + 5 + 4 > kMaxPayload) return {};
    QByteArray payload = report::byte(commandByte(FileCommand::Info));
    // The count is in UTF-8 bytes, not characters; an eight-byte name gives 13.
    payload += report::be16(static_cast<std::uint32_t>(utf8.size() + 5));
    payload += report::be32(length);
    payload += static_cast<char>(kInfoMark);
    payload += utf8;
    payload += static_cast<char>(crc8(crc, payload));
    return frame(payload);
}

QByteArray fileData(QByteArrayView piece, std::uint16_t number)
{
    if (piece.size() > kMaxPackageBytes) return {};
    QByteArray payload = report::byte(commandByte(FileCommand::Data));
    payload += report::be16(static_cast<std::uint32_t>(piece.size()));
    payload += report::be16(number);
    payload += piece;
    // The checksum is taken before its own two bytes are appended, so it covers command, length,
    // number and piece.
    payload += report::be16(calc_rcr16(bytesOf(payload), static_cast<std::uint16_t>(payload.size())));
    return frame(payload);
}

std::optional<std::uint8_t> commandOf(QByteArrayView payload)
{
    if (payload.isEmpty()) return std::nullopt;
    // The low nibble is ignored, so 0x3F reads as 3. Values outside FileCommand are returned too,
    // hence a plain number.
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(payload[0]) >> 4);
}

} // namespace conference::ecp
