#include "devices/tonewell/TonewellReplies.h"

#include <algorithm>

namespace tonewell {

namespace {

constexpr int kIndexByte = 4;
constexpr int kPacketLengthByte = 7;
constexpr int kDataByte = 8;

} // namespace

QString versionWordText(std::uint16_t word)
{
    const int major = (word >> 12) & 0xF;
    const int minor = (word >> 8) & 0xF;
    const int patch = ((word >> 4) & 0xF) * 10 + (word & 0xF);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString versionWordText(const devices::FirmwareVersion& value)
{
    if (value.bytes.size() < 2) return {};
    const auto low = static_cast<std::uint8_t>(value.bytes[0]);
    const auto high = static_cast<std::uint8_t>(value.bytes[1]);
    return versionWordText(static_cast<std::uint16_t>(low | (high << 8)));
}

std::optional<NameFragment> nameFragment(QByteArrayView report)
{
    if (report.size() <= kPacketLengthByte) return std::nullopt;
    NameFragment fragment;
    fragment.index = static_cast<std::uint8_t>(report[kIndexByte]);
    const int length = static_cast<std::uint8_t>(report[kPacketLengthByte]);
    int start = kDataByte;
    int count = length;
    if (fragment.index == 0) {
        if (report.size() <= kDataByte) return std::nullopt;
        fragment.announcedLength = static_cast<std::uint8_t>(report[kDataByte]);
        // The packet's length counts the name's length byte.
        start = kDataByte + 1;
        count = std::max(0, length - 1);
    }
    const qsizetype available = std::max<qsizetype>(0, report.size() - start);
    fragment.bytes =
        report.sliced(std::min<qsizetype>(start, report.size()), std::min<qsizetype>(count, available)).toByteArray();
    return fragment;
}

std::optional<QString> NameCollector::add(const NameFragment& fragment)
{
    if (fragment.index == 0) {
        joiner_.reset();
        expected_ = fragment.announcedLength;
        collecting_ = true;
    } else if (!collecting_) {
        return std::nullopt;
    }
    // Only the first packet says how long the name is; the joiner hears it with every piece.
    std::optional<QString> name = joiner_.add({fragment.bytes, fragment.index, expected_});
    if (name) collecting_ = false;
    return name;
}

} // namespace tonewell
