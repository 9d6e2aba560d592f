#include "platform/sysfs/SysfsAttributes.h"

#include <QFile>

#include <algorithm>

namespace platform::sysfs {

namespace {

// sysfs attributes are at most one page; descriptors are at most 4 KiB.
constexpr qint64 kMaximumAttributeSize = 64 * 1024;
// Read a page at a time: a buffer of the maximum for every read of a few bytes costs more than the
// read itself, and discovery reads a dozen attributes per device.
constexpr qint64 kReadPieceSize = 4096;

} // namespace

std::optional<QByteArray> readBinary(const QString& deviceFolder, const QString& attribute)
{
    QFile file(deviceFolder + QLatin1Char('/') + attribute);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // sysfs files report a size of 4096 whatever they hold: read until the end instead.
    QByteArray contents;
    char piece[kReadPieceSize];
    while (contents.size() < kMaximumAttributeSize) {
        const qint64 got = file.read(piece, std::min(kReadPieceSize, kMaximumAttributeSize - contents.size()));
        if (got <= 0) break;
        contents.append(piece, static_cast<qsizetype>(got));
    }
    return contents;
}

std::optional<QString> readText(const QString& deviceFolder, const QString& attribute)
{
    const auto contents = readBinary(deviceFolder, attribute);
    if (!contents) {
        return std::nullopt;
    }
    QByteArray text = *contents;
    while (text.endsWith('\n') || text.endsWith('\0')) {
        text.chop(1);
    }
    return QString::fromUtf8(text);
}

std::optional<std::uint32_t> readHex(const QString& deviceFolder, const QString& attribute)
{
    const auto text = readText(deviceFolder, attribute);
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = text->trimmed().toULongLong(&ok, 16);
    if (!ok || value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int64_t> readDecimal(const QString& deviceFolder, const QString& attribute)
{
    const auto text = readText(deviceFolder, attribute);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text->trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<QString> readUeventValue(const QString& deviceFolder, const QString& key)
{
    const auto text = readText(deviceFolder, QStringLiteral("uevent"));
    if (!text) {
        return std::nullopt;
    }
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : text->split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size());
        }
    }
    return std::nullopt;
}

} // namespace platform::sysfs
