#include "devices/report/FirmwarePacket.h"

#include "devices/report/ByteOrder.h"
#include "foundation/crc/CRCTools.h"

namespace report {

std::uint16_t crc16(QByteArrayView bytes, Crc16Kind kind)
{
    const QByteArray copy = bytes.toByteArray();
    return kind == Crc16Kind::Usb ? CRCTools::crc_check(copy) : CRCTools::crc_verify(copy);
}

QByteArray firmwarePacket(int size, std::uint8_t type, std::uint32_t sequence, std::uint16_t dataLength,
                          QByteArrayView data)
{
    if (size < kFirmwareDataOffset || data.size() > size - kFirmwareDataOffset) return {};
    QByteArray packet(size, '\0');
    packet[0] = static_cast<char>(kFirmwareReportId);
    packet[1] = static_cast<char>(kUpgradeGroup);
    packet[2] = static_cast<char>(type);
    putBe32(packet, 3, sequence);
    putBe16(packet, 7, dataLength);
    putBytes(packet, kFirmwareDataOffset, data);
    return packet;
}

void placeCrc16(QByteArray& packet, int coveredBytes, Crc16Kind kind)
{
    if (coveredBytes < 0 || coveredBytes + 2 > packet.size()) return;
    putBe16(packet, coveredBytes, crc16(QByteArrayView(packet).first(coveredBytes), kind));
}

} // namespace report
