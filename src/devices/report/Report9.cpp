#include "devices/report/Report9.h"

#include "devices/report/ByteOrder.h"

namespace report {

QByteArray report9(std::uint8_t address, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                   Report9Header header, QByteArrayView data)
{
    if (data.size() > kReport9Capacity) return {};
    QByteArray frame(kReport9Size, '\0');
    frame[0] = static_cast<char>(kReport9Id);
    frame[1] = static_cast<char>(unitAddressByte(address, function));
    frame[2] = static_cast<char>(subtype);
    frame[3] = static_cast<char>(command);
    frame[4] = static_cast<char>(header.packetIndex);
    putLe16(frame, 5, header.totalLength);
    frame[7] = static_cast<char>(header.packetLength);
    putBytes(frame, kReport9DataOffset, data);
    return frame;
}

QByteArray report10(std::uint8_t address, std::uint8_t counter, QByteArrayView data)
{
    if (data.size() > kReport10Capacity) return {};
    QByteArray packet(kReport10Size, '\0');
    packet[0] = static_cast<char>(kReport10Id);
    packet[1] = static_cast<char>(unitAddressByte(address, kDataStreamFunction));
    packet[2] = static_cast<char>(counter);
    packet[3] = static_cast<char>(data.size());
    putBytes(packet, kReport10DataOffset, data);
    return packet;
}

} // namespace report
