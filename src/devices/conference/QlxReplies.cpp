/*
 * Turns raw QLX reports into settings, ranges and text. decodeQlxStatus picks the layout from the
 * packet number and fills just the fields of that kind, leaving the others at their defaults. The
 * identity text needs two packets: the Ranges packet carries the serial and version lengths, the
 * Identity packet the bytes, so a caller keeps the lengths and passes both to qlxSerialNumber and
 * qlxVersion. qlxName stands apart and reads a different reply.
 */
#include "devices/conference/QlxReplies.h"

#include <QStringDecoder>

#include <algorithm>

namespace conference {

namespace {

constexpr int kReportSize = 32;
constexpr int kData = 7;
constexpr std::uint8_t kErrorMark = 0x40;
constexpr std::uint8_t kLinkedCameraGroup = 12;
constexpr std::uint8_t kStatusCommand = 0x22;
// The identity packet's room for the serial number and the version together.
constexpr int kIdentityRoom = kReportSize - kData;

std::uint8_t byteAt(QByteArrayView report, int index)
{
    // Goes through an unsigned byte, as a plain char above 0x7F may be negative and would spoil
    // the comparisons and shifts.
    return static_cast<std::uint8_t>(report[index]);
}

std::int32_t wordAt(QByteArrayView report, int index)
{
    // High byte first: 0x01, 0x2C gives 300. The result is never negative.
    return (byteAt(report, index) << 8) | byteAt(report, index + 1);
}

QlxRange rangeAt(QByteArrayView report, int index)
{
    return {wordAt(report, index), wordAt(report, index + 2), wordAt(report, index + 4), wordAt(report, index + 6)};
}

} // namespace

std::optional<QlxStatus> decodeQlxStatus(QByteArrayView report)
{
    // The size is tested first, so the indexes read here and below, up to 31, are inside the
    // report.
    if (report.size() < kReportSize || byteAt(report, 1) != kLinkedCameraGroup || byteAt(report, 2) != kStatusCommand)
        return std::nullopt;
    QlxStatus status;
    status.packet = byteAt(report, 3);
    // Must come before the packet layouts, which use byte 7 for a setting or for data.
    if (byteAt(report, kData) == kErrorMark) {
        status.kind = QlxStatus::Kind::Error;
        return status;
    }
    if (status.packet == 0) {
        status.kind = QlxStatus::Kind::Settings;
        status.horizontalFlip = byteAt(report, 7) == 1;
        status.verticalFlip = byteAt(report, 8) == 1;
        status.autoFlip = byteAt(report, 9) == 1;
        status.fiftyHertz = byteAt(report, 10) == 1;
        status.autoWhiteBalance = byteAt(report, 11) == 1;
        status.autoPowerOn = byteAt(report, 12) == 2;
        status.brightness = rangeAt(report, 13);
        status.contrast = rangeAt(report, 21);
        status.sharpnessCurrent = wordAt(report, 29);
        // The sharpness default is split over two packets: its high byte ends this one and its low
        // byte opens packet 1. High 0x01 and low 0x2C together make 300.
        status.sharpnessDefaultHigh = byteAt(report, 31);
        return status;
    }
    if (status.packet == 1) {
        status.kind = QlxStatus::Kind::Ranges;
        status.sharpnessDefaultLow = byteAt(report, 7);
        status.sharpnessMinimum = wordAt(report, 8);
        status.sharpnessMaximum = wordAt(report, 10);
        status.saturation = rangeAt(report, 12);
        status.whiteBalance = rangeAt(report, 20);
        status.productIdHigh = byteAt(report, 28);
        status.productIdLow = byteAt(report, 29);
        status.serialLength = byteAt(report, 30);
        status.versionLength = byteAt(report, 31);
        return status;
    }
    status.kind = QlxStatus::Kind::Identity;
    // Copies the bytes, so the status stays valid after the caller's report buffer is gone.
    status.identity = report.sliced(kData, kIdentityRoom).toByteArray();
    return status;
}

QString qlxSerialNumber(const QByteArray& identity, int length)
{
    QString serial;
    // A negative length gives an empty text, and one beyond the stored bytes is cut to them.
    const int count = std::clamp(length, 0, static_cast<int>(std::min<qsizetype>(identity.size(), kIdentityRoom)));
    for (int index = 0; index < count; ++index) serial.append(QChar(static_cast<std::uint8_t>(identity[index])));
    return serial;
}

QString qlxVersion(const QByteArray& identity, int serialLength, int versionLength)
{
    QString digits;
    const int end = static_cast<int>(std::min<qsizetype>(identity.size(), kIdentityRoom));
    for (int position = std::max(serialLength, 0), taken = 0; position < end && taken < versionLength;
         ++position, ++taken) {
        // A byte gives one or two digits, and the grouping below counts digits, not bytes: 0x01,
        // 0x1A, 0x02 become "11a2" and then "1.1.a/2".
        digits += QString::number(static_cast<std::uint8_t>(identity[position]), 16);
    }
    QString grouped;
    for (int index = 0; index < digits.size(); ++index) {
        grouped += digits[index];
        if (index + 1 < digits.size()) grouped += (index + 1) % 3 == 0 ? QLatin1Char('/') : QLatin1Char('.');
    }
    return grouped;
}

std::optional<QString> qlxName(QByteArrayView report)
{
    if (report.size() <= 6) return std::nullopt;
    // Cannot go negative after the size check: a report of exactly seven bytes gives an empty
    // name, not std::nullopt.
    const qsizetype length = std::min<qsizetype>(byteAt(report, 6), report.size() - kData);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString name = decoder(report.sliced(kData, std::max<qsizetype>(length, 0)));
    if (decoder.hasError()) return std::nullopt;
    return name;
}

} // namespace conference
