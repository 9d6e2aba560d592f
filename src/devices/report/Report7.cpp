#include "devices/report/Report7.h"

#include "devices/report/ByteOrder.h"

namespace report {

QByteArray report7Query(std::uint8_t group, std::uint8_t command, int size)
{
    return report7(group, command, Report7Header{}, {}, size);
}

QByteArray report7Set(std::uint8_t group, std::uint8_t command, QByteArrayView data, int size)
{
    return report7(group, command, Report7Header::regular(static_cast<int>(data.size())), data, size);
}

QByteArray report7(std::uint8_t group, std::uint8_t command, Report7Header header, QByteArrayView data, int size)
{
    if (size < kReport7DataOffset || data.size() > report7Capacity(size)) return {};
    QByteArray frame(size, '\0');
    frame[0] = static_cast<char>(kReport7Id);
    frame[1] = static_cast<char>(group);
    frame[2] = static_cast<char>(command);
    frame[3] = static_cast<char>(header.packetIndex);
    putBe16(frame, 4, header.totalLength);
    frame[6] = static_cast<char>(header.packetLength);
    putBytes(frame, kReport7DataOffset, data);
    return frame;
}

} // namespace report
