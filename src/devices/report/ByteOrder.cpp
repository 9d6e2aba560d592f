#include "devices/report/ByteOrder.h"

namespace report {

namespace {

// Whether `count` bytes from `offset` lie inside `size` bytes. Counted in qsizetype, so an offset near the top
// of int's range cannot wrap around into a small number and pass.
bool fits(qsizetype size, qsizetype offset, qsizetype count)
{
    return offset >= 0 && count >= 0 && count <= size && offset <= size - count;
}

} // namespace

QByteArray be16(std::uint32_t value)
{
    QByteArray bytes(2, '\0');
    putBe16(bytes, 0, value);
    return bytes;
}

QByteArray be32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    putBe32(bytes, 0, value);
    return bytes;
}

QByteArray le16(std::uint32_t value)
{
    QByteArray bytes(2, '\0');
    putLe16(bytes, 0, value);
    return bytes;
}

QByteArray le32(std::uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray byte(std::int64_t value)
{
    return QByteArray(1, static_cast<char>(static_cast<std::uint64_t>(value) & 0xFF));
}

QByteArray flag(bool on)
{
    return QByteArray(1, on ? '\1' : '\0');
}

void putBe16(QByteArray& report, int offset, std::uint32_t value)
{
    if (!fits(report.size(), offset, 2)) return;
    report[offset] = static_cast<char>((value >> 8) & 0xFF);
    report[offset + 1] = static_cast<char>(value & 0xFF);
}

void putBe32(QByteArray& report, int offset, std::uint32_t value)
{
    if (!fits(report.size(), offset, 4)) return;
    for (int i = 0; i < 4; ++i) report[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void putLe16(QByteArray& report, int offset, std::uint32_t value)
{
    if (!fits(report.size(), offset, 2)) return;
    report[offset] = static_cast<char>(value & 0xFF);
    report[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

bool putBytes(QByteArray& report, int offset, QByteArrayView data)
{
    if (!fits(report.size(), offset, data.size())) return false;
    for (qsizetype i = 0; i < data.size(); ++i) report[offset + i] = data[i];
    return true;
}

std::optional<std::uint8_t> readU8(QByteArrayView report, int offset)
{
    if (!fits(report.size(), offset, 1)) return std::nullopt;
    return static_cast<std::uint8_t>(report[offset]);
}

std::optional<std::uint16_t> readBe16(QByteArrayView report, int offset)
{
    if (!fits(report.size(), offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(report[offset]) << 8) |
                                      static_cast<std::uint8_t>(report[offset + 1]));
}

std::optional<std::uint32_t> readBe32(QByteArrayView report, int offset)
{
    if (!fits(report.size(), offset, 4)) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(report[offset + i]);
    return value;
}

std::optional<std::uint16_t> readLe16(QByteArrayView report, int offset)
{
    if (!fits(report.size(), offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(report[offset]) |
                                      (static_cast<std::uint8_t>(report[offset + 1]) << 8));
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> bytesFromHexText(QStringView text)
{
    if (text.size() % 2 != 0) return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

QByteArray low8BitsOfText(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return bytes;
}

} // namespace report
