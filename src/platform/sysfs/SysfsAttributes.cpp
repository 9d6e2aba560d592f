#include "platform/sysfs/SysfsAttributes.h"

#include <QFile>

namespace platform::sysfs {

namespace {

// sysfs attributes are at most one page; descriptors are at most 4 KiB.
constexpr qint64 kMaximumAttributeSize = 64 * 1024;

} // namespace

std::optional<QByteArray> readBinary(const QString& deviceFolder, const QString& attribute)
{
    QFile file(deviceFolder + QLatin1Char('/') + attribute);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // sysfs files report a size of 4096 whatever they hold: read until the end instead.
    QByteArray contents = file.read(kMaximumAttributeSize);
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
