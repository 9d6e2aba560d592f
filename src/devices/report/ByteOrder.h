#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <optional>

// Byte-order helpers for the vendor reports.
//
// Reports 7 and 8 carry their numbers high byte first, reports 9 and 10 low byte first; every
// builder states which one it wants through these helpers instead of shifting bytes by hand.
// The readers are bounds-checked: a read past the end of a report gives std::nullopt.
namespace report {

// The low 16 or 32 bits of a value, high byte first.
QByteArray be16(std::uint32_t value);
QByteArray be32(std::uint32_t value);
// The low 16 or 32 bits of a value, low byte first.
QByteArray le16(std::uint32_t value);
QByteArray le32(std::uint32_t value);
// The low 8 bits of a value as one byte.
QByteArray byte(std::int64_t value);
// 1 for true, 0 for false.
QByteArray flag(bool on);

// Writers into an existing report; they do nothing when the field would not fit.
void putBe16(QByteArray& report, int offset, std::uint32_t value);
void putBe32(QByteArray& report, int offset, std::uint32_t value);
void putLe16(QByteArray& report, int offset, std::uint32_t value);
// Copies `data` to `offset`; returns false (and writes nothing) when it would not fit.
bool putBytes(QByteArray& report, int offset, QByteArrayView data);

// Bounds-checked readers.
std::optional<std::uint8_t> readU8(QByteArrayView report, int offset);
std::optional<std::uint16_t> readBe16(QByteArrayView report, int offset);
std::optional<std::uint32_t> readBe32(QByteArrayView report, int offset);
std::optional<std::uint16_t> readLe16(QByteArrayView report, int offset);

// Reads hexadecimal text two digits at a time from the start ("0A1B" -> 0x0A 0x1B).
// Text with an odd number of digits or with a character that is not a hexadecimal digit gives
// std::nullopt, so that a malformed address never turns into bytes the device would act on.
std::optional<QByteArray> bytesFromHexText(QStringView text);

// One byte per UTF-16 code unit of the text: its low 8 bits. This is how the conference camera
// takes addresses and network names.
QByteArray low8BitsOfText(QStringView text);

} // namespace report
