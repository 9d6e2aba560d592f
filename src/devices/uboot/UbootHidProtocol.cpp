#include "devices/uboot/UbootHidProtocol.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace uboot {

namespace {

// One entry per nibble: the CRC is fed four bits at a time, high nibble first.
constexpr std::array<std::uint16_t, 16> kCrcNibbleTable = {0x0000, 0x1021, 0x2042, 0x3063, 0x4084, 0x50A5,
                                                           0x60C6, 0x70E7, 0x8108, 0x9129, 0xA14A, 0xB16B,
                                                           0xC18C, 0xD1AD, 0xE1CE, 0xF1EF};

constexpr std::uint8_t kUnknownStatus = 0xFF;

std::uint16_t le16At(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t le32At(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The status of a reply of `command`; 0xFF for a reply of another one.
bool isReplyOf(const Reply& reply, std::uint8_t command, std::uint8_t* rspStatus)
{
    const bool matches = reply.command() == command && reply.payload().has_value();
    if (rspStatus) *rspStatus = matches ? reply.status() : kUnknownStatus;
    return matches;
}

} // namespace

std::uint32_t eraseSizeCode(std::uint32_t size)
{
    switch (size) {
        case 256:
            return kEraseCode256;
        case 4096:
            return kEraseCode4K;
        case 65536:
            return kEraseCode64K;
        default:
            return kEraseCodeOther;
    }
}

std::uint16_t crc16(const std::uint8_t* data, std::size_t length)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = data[i];
        crc = static_cast<std::uint16_t>((crc << 4) ^ kCrcNibbleTable[((crc >> 12) ^ (byte >> 4)) & 0x0F]);
        crc = static_cast<std::uint16_t>((crc << 4) ^ kCrcNibbleTable[((crc >> 12) ^ (byte & 0x0F)) & 0x0F]);
    }
    return crc;
}

std::vector<std::uint16_t> getBufferCrcList(const std::uint8_t* data, std::size_t blockCount, std::size_t blockSize)
{
    std::vector<std::uint16_t> list;
    list.reserve(blockCount);
    for (std::size_t block = 0; block < blockCount; ++block) list.push_back(crc16(data + block * blockSize, blockSize));
    return list;
}

void decodeCommand(std::uint8_t* buffer, std::size_t length, const CommunicationKey& key)
{
    for (std::size_t i = 0; i < length; ++i) buffer[i] ^= key[i % key.size()];
}

std::optional<CommunicationKey> parseKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 8) return std::nullopt;
    for (const QChar digit : trimmed) {
        if (!std::isxdigit(static_cast<unsigned char>(digit.toLatin1())) || digit.unicode() > 0x7F) return std::nullopt;
    }
    CommunicationKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        bool ok = false;
        const uint value = trimmed.mid(static_cast<qsizetype>(i * 2), 2).toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        key[i] = static_cast<std::uint8_t>(value);
    }
    return key;
}

std::optional<std::array<std::uint8_t, kReportBytes>> makeCommand(std::uint8_t command,
                                                                  std::span<const QByteArray> bodys,
                                                                  const CommunicationKey& key)
{
    std::size_t bodyLength = 0;
    for (const QByteArray& piece : bodys) bodyLength += static_cast<std::size_t>(piece.size());
    if (bodyLength > kMaxBodyBytes) return std::nullopt;

    std::array<std::uint8_t, kReportBytes> report{};
    std::uint8_t* packet = report.data() + 1; // after report id 0
    const std::size_t length = bodyLength + 2;
    packet[0] = kSync0;
    packet[1] = kSync1;
    packet[2] = static_cast<std::uint8_t>(length & 0xFF);
    packet[3] = static_cast<std::uint8_t>(length >> 8);
    packet[4] = command;
    packet[5] = 0;
    std::size_t at = 6;
    for (const QByteArray& piece : bodys) {
        std::memcpy(packet + at, piece.constData(), static_cast<std::size_t>(piece.size()));
        at += static_cast<std::size_t>(piece.size());
    }
    decodeCommand(packet + kScrambledFrom, length, key);
    const std::uint16_t crc = crc16(packet, length + kScrambledFrom);
    packet[length + 4] = static_cast<std::uint8_t>(crc & 0xFF);
    packet[length + 5] = static_cast<std::uint8_t>(crc >> 8);
    return report;
}

QByteArray le32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray zoneInitBody(const QByteArray& zoneName, std::uint8_t mode)
{
    QByteArray body = zoneName.left(static_cast<qsizetype>(kZoneNameBytes - 1));
    body.resize(static_cast<qsizetype>(kZoneNameBytes), '\0');
    body.append(static_cast<char>(mode));
    return body;
}

std::uint16_t Reply::length() const
{
    return le16At(bytes, 2);
}

std::uint8_t Reply::command() const
{
    return bytes[4];
}

std::uint8_t Reply::status() const
{
    return bytes[5];
}

std::optional<std::span<const std::uint8_t>> Reply::payload() const
{
    // The L + 2 bytes from offset 4 must lie inside the packet: command, status and L bytes.
    const std::size_t end = kScrambledFrom + std::size_t{length()} + 2;
    if (end > kPacketBytes || end > bytes.size()) return std::nullopt;
    return std::span<const std::uint8_t>(bytes.data() + 6, end - 6);
}

std::optional<Reply> readReply(const std::uint8_t* report, std::size_t length, const CommunicationKey& key)
{
    if (report == nullptr || length < kPacketBytes) return std::nullopt;
    Reply reply;
    reply.bytes.assign(report, report + kPacketBytes);
    decodeCommand(reply.bytes.data() + kScrambledFrom, kPacketBytes - kScrambledFrom, key);
    return reply;
}

bool isReplyZoneInitCmd(const Reply& reply, std::uint8_t* rspStatus, ZoneInfo* info)
{
    if (!isReplyOf(reply, kZoneInit, rspStatus)) return false;
    if (reply.status() != 0) return true; // an error carries no zone information
    const auto payload = *reply.payload();
    if (payload.size() < 16) return false;
    if (info) {
        info->upgradeAddr = le32At(payload, 0);
        info->upgradeLen = le32At(payload, 4);
        info->upgradeEoffset = le32At(payload, 8);
        info->flashAlignsize = le32At(payload, 12);
    }
    return true;
}

bool isReplyFlashCrcCmd(const Reply& reply, std::uint8_t* rspStatus, std::size_t blockCount,
                        std::vector<std::uint16_t>* crcList)
{
    if (!isReplyOf(reply, kCrcQuery, rspStatus) || reply.status() != 0) return false;
    const auto payload = *reply.payload();
    if (payload.size() < blockCount * 2) return false;
    if (crcList) {
        crcList->clear();
        for (std::size_t block = 0; block < blockCount; ++block)
            crcList->push_back(static_cast<std::uint16_t>(payload[block * 2] | (payload[block * 2 + 1] << 8)));
    }
    return true;
}

bool isReplyEraseCmd(const Reply& reply, std::uint8_t* rspStatus)
{
    return isReplyOf(reply, kErase, rspStatus);
}

bool isReplyWriteCmd(const Reply& reply, std::uint8_t* rspStatus)
{
    return isReplyOf(reply, kWrite, rspStatus);
}

} // namespace uboot
