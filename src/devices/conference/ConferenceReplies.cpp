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

bool carriesWriteErrorMarker(QByteArrayView report)
{
    return report.size() > kStatusOffset && static_cast<std::uint8_t>(report[kStatusOffset]) == kWriteErrorMarker;
}

bool endsWriteErrorWait(QByteArrayView report)
{
    return report.size() > kCommandOffset &&
           static_cast<std::uint8_t>(report[kCommandOffset]) == kRereadAfterErrorCommand;
}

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

} // namespace conference
