#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The packets of the U-Boot HID boot loader (vendor 0x4C4A, product 0x4155), both ways.
//
// A command is one 64-byte output report (written as 65 bytes, report id 0 first):
//
//   offset  size   field
//   0       2      0xAA 0x55
//   2       2      L = body length + 2, little-endian
//   4       1      command
//   5       1      0
//   6       L - 2  body
//   L + 4   2      CRC-16/XMODEM of bytes 0 .. L + 3, little-endian
//
// The L bytes from offset 4 are scrambled with the four-byte communication key (byte 4 + i XOR
// key[i % 4]) before the CRC is taken, so the CRC covers the scrambled bytes.
//
// A reply is one input report of at least 64 bytes: sync (2, not checked), L (2), then from
// offset 4 the reply command, a status (0: success) and the payload. The 60 bytes from offset 4
// are unscrambled with the same key; the reply's CRC is not checked. Everything a reply check
// reads lies inside the L + 2 bytes from offset 4 and inside the report: a length reaching past
// the report makes the reply invalid.
//
// Threads: plain functions, any thread.
namespace uboot {

using CommunicationKey = std::array<std::uint8_t, 4>;

inline constexpr std::uint16_t kVendorId = 0x4C4A;
inline constexpr std::uint16_t kProductId = 0x4155;

inline constexpr std::size_t kPacketBytes = 64;
inline constexpr std::size_t kReportBytes = kPacketBytes + 1; // report id 0 first
inline constexpr std::size_t kScrambledFrom = 4;
// Command, zero byte and CRC around the body: the longest body that fits one packet.
inline constexpr std::size_t kMaxBodyBytes = kPacketBytes - kScrambledFrom - 2 - 2;

inline constexpr std::uint8_t kSync0 = 0xAA;
inline constexpr std::uint8_t kSync1 = 0x55;

enum Command : std::uint8_t {
    kZoneInit = 0xC0,
    kErase = 0xC2,
    kWrite = 0xC3,
    kCrcQuery = 0xC4,
    kReboot = 0xCA,
};

inline constexpr std::size_t kZoneNameBytes = 16; // at most 15 characters, zero-filled
inline constexpr std::size_t kMaxWritePiece = 41;
inline constexpr std::size_t kMaxCrcBatch = 16;

// Erase size codes: the boot loader knows three sizes; 0 stands for any other.
inline constexpr std::uint32_t kEraseCodeOther = 0;
inline constexpr std::uint32_t kEraseCode256 = 1;
inline constexpr std::uint32_t kEraseCode4K = 2;
inline constexpr std::uint32_t kEraseCode64K = 3;
std::uint32_t eraseSizeCode(std::uint32_t size);

// CRC-16/XMODEM (polynomial 0x1021, initial 0, not reflected, no final XOR; 0x31C3 for "123456789").
std::uint16_t crc16(const std::uint8_t* data, std::size_t length);
// The CRC of each of `blockCount` consecutive blocks of `blockSize` bytes from `data` (which
// holds at least blockCount * blockSize bytes).
std::vector<std::uint16_t> getBufferCrcList(const std::uint8_t* data, std::size_t blockCount, std::size_t blockSize);

// XORs `length` bytes in place with the repeating key (scrambles and unscrambles alike).
void decodeCommand(std::uint8_t* buffer, std::size_t length, const CommunicationKey& key);

// The key as the service settings hold it: eight hexadecimal digits, key[0] first ("A1B2C3D4").
std::optional<CommunicationKey> parseKey(const QString& text);

// One command packet as written: report id 0 and the 64-byte packet. The body is the pieces in
// order; nullopt when they do not fit one packet.
std::optional<std::array<std::uint8_t, kReportBytes>> makeCommand(std::uint8_t command,
                                                                  std::span<const QByteArray> bodys,
                                                                  const CommunicationKey& key);

// Little-endian helpers for bodies.
QByteArray le32(std::uint32_t value);
// The zone-init body: the name cut to 15 characters and zero-filled to 16 bytes, then the mode.
QByteArray zoneInitBody(const QByteArray& zoneName, std::uint8_t mode);

// What the boot loader answered, unscrambled. `bytes` is the reply from offset 0 as received
// (at least 64 bytes; bytes 4 to 63 unscrambled).
struct Reply {
    std::vector<std::uint8_t> bytes;

    std::uint16_t length() const; // L
    std::uint8_t command() const; // byte 4
    std::uint8_t status() const;  // byte 5
    // The payload bytes the reply's length covers (from offset 6), or nullopt when the length
    // reaches past the report.
    std::optional<std::span<const std::uint8_t>> payload() const;
};

// A received input report as a reply: nullopt when shorter than a packet (not a reply at all).
std::optional<Reply> readReply(const std::uint8_t* report, std::size_t length, const CommunicationKey& key);

struct ZoneInfo {
    std::uint32_t upgradeAddr = 0;    // where in the image file the flashed part begins
    std::uint32_t upgradeLen = 0;     // reported, not used
    std::uint32_t upgradeEoffset = 0; // flash address of that part
    std::uint32_t flashAlignsize = 0; // block size: the unit of comparison, erasing and writing
};

// Reply checks. Each is false for a reply of another command or one whose length reaches past
// the report; `rspStatus` gets the status whenever the reply is of the command (0xFF otherwise).
bool isReplyZoneInitCmd(const Reply& reply, std::uint8_t* rspStatus, ZoneInfo* info);
bool isReplyFlashCrcCmd(const Reply& reply, std::uint8_t* rspStatus, std::size_t blockCount,
                        std::vector<std::uint16_t>* crcList);
bool isReplyEraseCmd(const Reply& reply, std::uint8_t* rspStatus);
bool isReplyWriteCmd(const Reply& reply, std::uint8_t* rspStatus);

} // namespace uboot
