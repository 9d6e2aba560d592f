#include "devices/command/DeviceValue.h"

#include <QStringDecoder>
#include <QStringList>

namespace devices {

namespace {

constexpr int kBytesPerPart = 3;

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17 builds `make fuzz`).
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

namespace {

QString partOf(const QByteArray& bytes, int part, int base)
{
    const qsizetype start = qsizetype(part) * kBytesPerPart;
    if (part < 0 || bytes.size() < start + kBytesPerPart) {
        return {};
    }
    return QStringLiteral("%1.%2.%3")
        .arg(static_cast<std::uint8_t>(bytes[start]), 0, base)
        .arg(static_cast<std::uint8_t>(bytes[start + 1]), 0, base)
        .arg(static_cast<std::uint8_t>(bytes[start + 2]), 0, base);
}

} // namespace

QString FirmwareVersion::part(int part, int base) const
{
    return partOf(bytes, part, base);
}

QString FirmwareVersion::furtherPart(int part, int base) const
{
    return partOf(further, part, base);
}

QString FirmwareVersion::text(int base) const
{
    QStringList parts;
    for (int index = 0; !part(index, base).isNull(); ++index) {
        parts << part(index, base);
    }
    return parts.join(QLatin1Char('/'));
}

std::optional<QString> TextPiece::text() const
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return decoded;
}

template <>
std::optional<QString> valueAs<QString>(const DeviceValue& value)
{
    if (const QString* held = std::get_if<QString>(&value)) return *held;
    if (const TextPiece* piece = std::get_if<TextPiece>(&value)) return piece->text().value_or(QString());
    return std::nullopt;
}

QString describe(const DeviceValue& value)
{
    return std::visit(
        Overloaded{
            [](std::monostate) { return QStringLiteral("nothing"); },
            [](bool on) { return QStringLiteral("flag %1").arg(on ? 1 : 0); },
            [](std::int64_t number) { return QStringLiteral("number %1").arg(number); },
            [](const QString& text) { return QStringLiteral("text (%1 characters)").arg(text.size()); },
            [](const QByteArray& bytes) { return QStringLiteral("%1 bytes").arg(bytes.size()); },
            [](const Acknowledgement& answer) {
                return QStringLiteral("status 0x%1").arg(answer.status, 2, 16, QLatin1Char('0'));
            },
            [](const SelectorFlag& flag) {
                return QStringLiteral("selector %1 flag %2").arg(flag.selector).arg(flag.on);
            },
            [](const RangedValue& ranged) {
                return QStringLiteral("%1 (default %2, %3 to %4)")
                    .arg(ranged.value)
                    .arg(ranged.defaultValue)
                    .arg(ranged.minimum)
                    .arg(ranged.maximum);
            },
            [](const FirmwareVersion& version) { return QStringLiteral("version %1").arg(version.text()); },
            [](const TextPiece& piece) {
                return QStringLiteral("text piece %1 (%2 of %3 bytes)")
                    .arg(piece.index)
                    .arg(piece.bytes.size())
                    .arg(piece.total);
            },
        },
        value);
}

} // namespace devices
