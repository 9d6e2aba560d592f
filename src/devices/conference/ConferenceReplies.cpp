#include "devices/conference/ConferenceReplies.h"

#include <QStringDecoder>

namespace conference {

namespace {

constexpr int kCommandOffset = 2;
constexpr int kStatusOffset = 7;
constexpr int kLengthOffset = 6;
constexpr std::uint8_t kAccessPointGroup = 11;
constexpr std::uint8_t kDeviceNameCommand = 18;

} // namespace

std::optional<QString> deviceNameOf(QByteArrayView report)
{
    if (report.size() <= kStatusOffset || static_cast<std::uint8_t>(report[1]) != kAccessPointGroup ||
        static_cast<std::uint8_t>(report[kCommandOffset]) != kDeviceNameCommand) {
        return std::nullopt;
    }
    const qsizetype length = static_cast<std::uint8_t>(report[kLengthOffset]);
    if (length == 0 || kStatusOffset + length > report.size()) return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString name = decoder(report.sliced(kStatusOffset, length));
    if (decoder.hasError() || name.isEmpty()) return std::nullopt;
    return name;
}

namespace {

// `length` UTF-8 bytes from `offset`, when they lie inside the report and decode.
std::optional<QString> textAt(QByteArrayView report, qsizetype offset, qsizetype length, bool cutAtZero)
{
    if (offset < 0 || length <= 0 || offset + length > report.size()) return std::nullopt;
    QByteArrayView bytes = report.sliced(offset, length);
    if (cutAtZero) {
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0) bytes = bytes.first(zero);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// A name behind a length byte that counts it plus one.
std::optional<QString> countedName(QByteArrayView report, qsizetype lengthOffset)
{
    if (report.size() <= lengthOffset) return std::nullopt;
    const qsizetype length = static_cast<std::uint8_t>(report[lengthOffset]) - 1;
    std::optional<QString> name = textAt(report, lengthOffset + 1, length, false);
    if (!name || name->isEmpty()) return std::nullopt;
    return name;
}

} // namespace

std::optional<WifiCredentials> wifiCredentialsOf(QByteArrayView report)
{
    std::optional<QString> name = textAt(report, 8, 9, true);
    std::optional<QString> password = textAt(report, 17, 8, true);
    if (!name || !password) return std::nullopt;
    return WifiCredentials{*name, *password};
}

std::optional<PeerEntry> peerEntryOf(QByteArrayView report)
{
    if (report.size() <= 9) return std::nullopt;
    std::optional<QString> name = countedName(report, 9);
    if (!name) return std::nullopt;
    return PeerEntry{static_cast<std::uint8_t>(report[7]), static_cast<std::uint8_t>(report[8]), *name};
}

std::optional<PeerAddress> peerAddressOf(QByteArrayView report)
{
    if (report.size() <= 13) return std::nullopt;
    std::optional<QString> name = countedName(report, 13);
    if (!name) return std::nullopt;
    return PeerAddress{QString::fromLatin1(report.sliced(7, 6).toByteArray().toHex()), *name};
}

} // namespace conference
