#include "devices/dongle/DongleListAssembler.h"

#include "devices/report/ByteOrder.h"

#include <QLoggingCategory>

#include <algorithm>

namespace dongle {

namespace {
Q_LOGGING_CATEGORY(lcList, "kestrova.dongle.list")
} // namespace

void DongleListAssembler::reset()
{
    open_ = false;
    totalLen_ = 0;
    donglePackages_.clear();
}

std::optional<QByteArray> DongleListAssembler::feed(QByteArrayView report)
{
    const std::optional<std::uint8_t> index = report::readU8(report, frame_.indexOffset);
    const std::optional<std::uint8_t> length = report::readU8(report, frame_.lengthOffset);
    if (!index || !length) {
        qCWarning(lcList) << "list fragment too short:" << report.size() << "bytes";
        return std::nullopt;
    }
    if (*index == 0) {
        const std::optional<std::uint16_t> total = frame_.totalBigEndian ? report::readBe16(report, frame_.totalOffset)
                                                                         : report::readLe16(report, frame_.totalOffset);
        if (!total) {
            qCWarning(lcList) << "first list fragment without its total";
            reset();
            return std::nullopt;
        }
        if (!donglePackages_.isEmpty()) {
            qCWarning(lcList) << "list message dropped unfinished," << totalLen_ << "bytes missing";
        }
        donglePackages_.clear();
        totalLen_ = *total;
        open_ = true;
        qCDebug(lcList).noquote() << QStringLiteral("totalLen == %1").arg(totalLen_);
        if (totalLen_ > kMaximumMessage) {
            qCWarning(lcList) << "list message of" << totalLen_ << "bytes refused";
            reset();
            return std::nullopt;
        }
    } else if (!open_) {
        qCWarning(lcList) << "list fragment" << *index << "without its first fragment dropped";
        return std::nullopt;
    }
    // A fragment promising more payload than the report holds is not taken (nothing is read past
    // the report's end); its message stays open.
    const int available = std::max<int>(0, static_cast<int>(report.size()) - frame_.dataOffset);
    if (*length > available) {
        qCWarning(lcList) << "list fragment of" << *length << "bytes in a report holding" << available << ": ignored";
        return std::nullopt;
    }
    const int taken = *length;
    if (taken > totalLen_) {
        qCWarning(lcList) << "list fragment overshoots its message by" << taken - totalLen_ << "bytes: dropped";
        reset();
        return std::nullopt;
    }
    donglePackages_.append(report.sliced(frame_.dataOffset, taken).toByteArray());
    totalLen_ -= taken;
    if (totalLen_ != 0) return std::nullopt;
    QByteArray message = donglePackages_;
    reset();
    return message;
}

QString asciiName(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (static_cast<std::uint8_t>(byte) > 0x7F) return {};
    }
    return QString::fromLatin1(bytes.data(), bytes.size());
}

std::optional<VXBTModel> parseListEntry(QByteArrayView message)
{
    constexpr int kNameOffset = 8;
    const std::optional<std::uint8_t> nameLength = report::readU8(message, kNameOffset - 1);
    if (!nameLength || message.size() < kNameOffset + *nameLength) {
        qCWarning(lcList) << "list message of" << message.size() << "bytes too short for its entry";
        return std::nullopt;
    }
    VXBTModel entry;
    entry.setMac(message.sliced(1, 6).toByteArray());
    entry.setName(asciiName(message.sliced(kNameOffset, *nameLength)));
    return entry;
}

} // namespace dongle
