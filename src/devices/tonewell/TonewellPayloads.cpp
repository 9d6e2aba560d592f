#include "devices/tonewell/TonewellPayloads.h"

#include "devices/report/ByteOrder.h"
#include "foundation/log/VXLogger.h"

namespace tonewell {

QByteArray standbyTimePayload(std::uint16_t minutes)
{
    return minutes == 0 ? QByteArray(3, '\0') : report::byte(1) + report::le16(minutes);
}

QByteArray notificationSoundPayload(std::uint8_t sound, bool on, std::uint8_t language)
{
    return report::byte(sound) + report::flag(on) + report::byte(language);
}

QByteArray reconnectionPayload(bool on, std::uint16_t time)
{
    return report::flag(on) + report::le16(time);
}

std::optional<QByteArray> btAddressPayload(std::uint8_t type, const QString& address)
{
    QString digits = address;
    digits.remove(QLatin1Char(':')).remove(QLatin1Char('-'));
    const std::optional<QByteArray> bytes = report::bytesFromHexText(digits);
    if (!bytes || bytes->size() != 6) {
        VX_LOG_ERROR("Bluetooth address refused: not six hexadecimal bytes");
        return std::nullopt;
    }
    return report::byte(type) + *bytes;
}

std::optional<std::vector<NamePacket>> namePackets(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    if (utf8.size() > kBtNameCapacity) {
        VX_LOG_ERROR("Bluetooth name of %d bytes refused: at most %d fit", static_cast<int>(utf8.size()),
                     kBtNameCapacity);
        return std::nullopt;
    }
    const QByteArray message = report::byte(utf8.size()) + utf8;
    const auto total = static_cast<std::uint16_t>(message.size());
    std::vector<NamePacket> packets;
    std::uint8_t index = 0;
    for (qsizetype start = 0; start < message.size(); start += kNamePacketBytes, ++index) {
        const QByteArray data = message.mid(start, kNamePacketBytes);
        packets.push_back({data, devices::headerBytes(index, static_cast<std::uint8_t>(total & 0xFF),
                                                      static_cast<std::uint8_t>(total >> 8),
                                                      static_cast<std::uint8_t>(data.size()))});
    }
    return packets;
}

} // namespace tonewell
