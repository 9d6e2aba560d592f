#include "devices/kj3/orbus/OrbusFrame.h"

#include "foundation/log/VXLogger.h"

#include <cstring>

namespace {

// Logs show this many bytes of a frame: enough for the header and the first data bytes.
constexpr qsizetype kLoggedFrameBytes = 24;
// Consumed bytes are cut off the front once they are this many and at least half the buffer, so
// that a long run of small frames costs no more than one move per byte.
constexpr qsizetype kCompactAfterBytes = 4096;

const std::uint8_t* bytesOf(QByteArrayView bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

std::uint8_t foldNibbles(std::uint8_t accumulator, std::uint8_t byte)
{
    return accumulator ^ static_cast<std::uint8_t>(byte >> 4) ^ static_cast<std::uint8_t>(byte & 0x0F);
}

} // namespace

void orbus_set_packet_length(std::uint8_t* frame, std::uint16_t length)
{
    frame[2] = static_cast<std::uint8_t>(length & 0xFF);
    frame[3] = static_cast<std::uint8_t>(length >> 8);
}

void orbus_data_set_packet_length(std::uint8_t* frame, std::uint16_t length)
{
    orbus_set_packet_length(frame, length); // the same place in both kinds
}

std::uint8_t orbus_make_dst_func(std::uint8_t dstAddress, std::uint8_t function)
{
    return static_cast<std::uint8_t>(((dstAddress & 0x07) << 5) | (function & 0x1F));
}

std::uint8_t orbus_make_src_type_xor4(std::uint8_t srcAddress, std::uint8_t packetType, std::uint8_t xor4)
{
    return static_cast<std::uint8_t>(((srcAddress & 0x07) << 5) | ((packetType & 0x01) << 4) | (xor4 & 0x0F));
}

std::uint8_t orbus_calculate_xor4(const std::uint8_t* frame)
{
    std::uint8_t accumulator = 0;
    for (int offset = 2; offset <= 6; ++offset) {
        accumulator = foldNibbles(accumulator, frame[offset]);
    }
    return foldNibbles(accumulator, static_cast<std::uint8_t>(frame[7] & 0xF0)) & 0x0F;
}

std::uint8_t orbus_data_calculate_xor4(const std::uint8_t* frame)
{
    std::uint8_t accumulator = 0;
    for (int offset = 2; offset <= 4; ++offset) {
        accumulator = foldNibbles(accumulator, frame[offset]);
    }
    return foldNibbles(accumulator, static_cast<std::uint8_t>(frame[5] & 0xF0)) & 0x0F;
}

std::uint8_t orbus_calculate_data_xor8(const std::uint8_t* data, std::uint16_t length)
{
    std::uint8_t accumulator = 0;
    for (std::uint16_t index = 0; index < length; ++index) {
        accumulator ^= data[index];
    }
    return accumulator;
}

std::uint8_t orbus_get_xor4(const std::uint8_t* frame)
{
    return frame[7] & 0x0F;
}

std::uint8_t orbus_get_xor8(const std::uint8_t* frame)
{
    return frame[8];
}

std::uint8_t orbus_get_function_type(const std::uint8_t* frame)
{
    return frame[4] & 0x1F;
}

std::uint8_t orbus_get_src_address(const std::uint8_t* frame)
{
    return frame[7] >> 5;
}

std::uint8_t orbus_get_dst_address(const std::uint8_t* frame)
{
    return frame[4] >> 5;
}

std::uint8_t orbus_get_packet_type(const std::uint8_t* frame)
{
    return (frame[7] >> 4) & 0x01;
}

std::uint8_t orbus_packet_type_of_frame(QByteArrayView frame)
{
    if (frame.size() < kOrbusDataStreamHeaderLength) {
        return 0;
    }
    const std::uint8_t* bytes = bytesOf(frame);
    if (orbus_get_function_type(bytes) == kOrbusDataStreamFunction) {
        return (bytes[5] >> 4) & 0x01;
    }
    return frame.size() < kOrbusCommandHeaderLength ? 0 : orbus_get_packet_type(bytes);
}

OrbusCommandFrameHeader OrbusCommandFrameHeader::from(const std::uint8_t* frame)
{
    return {.head1 = frame[0],
            .head2 = frame[1],
            .packetLength = {frame[2], frame[3]},
            .dstFunction = frame[4],
            .subtype = frame[5],
            .command = frame[6],
            .srcTypeXor4 = frame[7],
            .xor8 = frame[8]};
}

OrbusDataStreamFrameHeader OrbusDataStreamFrameHeader::from(const std::uint8_t* frame)
{
    return {.head1 = frame[0],
            .head2 = frame[1],
            .packetLength = {frame[2], frame[3]},
            .dstFunction = frame[4],
            .srcTypeXor4 = frame[5],
            .xor8 = frame[6]};
}

namespace orbus {

QByteArray commandFrame(std::uint8_t command, std::uint8_t function, std::uint8_t dstAddress, QByteArrayView data)
{
    const auto dataLength = static_cast<std::uint16_t>(data.size());
    std::uint8_t header[kOrbusCommandHeaderLength] = {};
    header[0] = kOrbusHead1;
    header[1] = kOrbusHead2;
    orbus_set_packet_length(header, static_cast<std::uint16_t>(dataLength + kOrbusMinimumCommandPacketLength));
    header[4] = orbus_make_dst_func(dstAddress, function);
    header[5] = 0;
    header[6] = command;
    header[7] = orbus_make_src_type_xor4(0, 0, 0);
    header[7] = orbus_make_src_type_xor4(0, 0, orbus_calculate_xor4(header));
    header[8] = orbus_calculate_data_xor8(bytesOf(data), dataLength);

    QByteArray frame;
    frame.reserve(data.size() + kOrbusCommandHeaderLength + 2);
    frame.append(reinterpret_cast<const char*>(header), kOrbusCommandHeaderLength);
    frame.append(data);
    frame.append(static_cast<char>(kOrbusTail1));
    frame.append(static_cast<char>(kOrbusTail2));
    return frame;
}

QByteArray dataStreamFrame(QByteArrayView data, std::uint8_t dstAddress)
{
    const auto dataLength = static_cast<std::uint16_t>(data.size());
    std::uint8_t header[kOrbusDataStreamHeaderLength] = {};
    header[0] = kOrbusHead1;
    header[1] = kOrbusHead2;
    orbus_data_set_packet_length(header, static_cast<std::uint16_t>(dataLength + kOrbusMinimumDataStreamPacketLength));
    header[4] = orbus_make_dst_func(dstAddress, kOrbusDataStreamFunction);
    header[5] = orbus_make_src_type_xor4(0, 0, 0);
    header[5] = orbus_make_src_type_xor4(0, 0, orbus_data_calculate_xor4(header));
    header[6] = orbus_calculate_data_xor8(bytesOf(data), dataLength);

    QByteArray frame;
    frame.reserve(data.size() + kOrbusDataStreamHeaderLength + 2);
    frame.append(reinterpret_cast<const char*>(header), kOrbusDataStreamHeaderLength);
    frame.append(data);
    frame.append(static_cast<char>(kOrbusTail1));
    frame.append(static_cast<char>(kOrbusTail2));
    return frame;
}

VXLinkUpgradeResponse commandResponse(const OrbusCommandFrameHeader& header, const QByteArray& frame,
                                      std::uint16_t dataLength)
{
    VXLinkUpgradeResponse response;
    response.type = header.dstFunction & 0x1F;
    response.subtype = header.subtype;
    response.command = header.command;
    response.sourceAddress = header.srcTypeXor4 >> 5;
    response.destinationAddress = header.dstFunction >> 5;
    response.dataStreamFrame = false;
    // A frame without data still gives data: empty, not null.
    response.data = QByteArray(frame.constData() + kOrbusCommandHeaderLength, dataLength);
    response.rawFrame = frame;
    return response;
}

VXLinkUpgradeResponse dataStreamResponse(const OrbusDataStreamFrameHeader& header, const QByteArray& frame,
                                         std::uint16_t dataLength)
{
    VXLinkUpgradeResponse response;
    response.type = header.dstFunction & 0x1F;
    response.subtype = 0;
    response.command = 0;
    response.sourceAddress = header.srcTypeXor4 >> 5;
    response.destinationAddress = header.dstFunction >> 5;
    response.dataStreamFrame = true;
    response.data = QByteArray(frame.constData() + kOrbusDataStreamHeaderLength, dataLength);
    response.rawFrame = frame;
    return response;
}

QString describeBytes(QByteArrayView bytes)
{
    QString text =
        QString::fromLatin1(bytes.first(std::min(bytes.size(), kLoggedFrameBytes)).toByteArray().toHex(' ')).toUpper();
    if (bytes.size() > kLoggedFrameBytes) {
        text += QStringLiteral(" … (%1 bytes)").arg(bytes.size());
    }
    return text;
}

void FrameParser::clear()
{
    buffer_.clear();
    start_ = 0;
}

QByteArrayView FrameParser::pendingBytes() const
{
    return QByteArrayView(buffer_).sliced(start_);
}

void FrameParser::drop(qsizetype count)
{
    start_ += count;
    if (start_ >= buffer_.size()) {
        clear();
    } else if (start_ >= kCompactAfterBytes && start_ * 2 >= buffer_.size()) {
        buffer_.remove(0, start_);
        start_ = 0;
    }
}

void FrameParser::consume(const Handler& handler)
{
    for (;;) {
        const QByteArrayView pending = pendingBytes();
        if (pending.isEmpty()) {
            return;
        }
        const std::uint8_t* bytes = bytesOf(pending);
        qsizetype head = -1;
        for (qsizetype position = 0; position + 1 < pending.size(); ++position) {
            if (bytes[position] == kOrbusHead1 && bytes[position + 1] == kOrbusHead2) {
                head = position;
                break;
            }
        }
        if (head < 0) {
            // No head: noise. A last 0xAA may be the first half of the next head.
            if (bytes[pending.size() - 1] == kOrbusHead1) {
                drop(pending.size() - 1);
            } else {
                clear();
            }
            return;
        }
        if (head > 0) {
            drop(head);
            continue;
        }
        if (pending.size() < 5) {
            return; // the length is still on its way
        }
        const auto packetLength = static_cast<std::uint16_t>(bytes[2] | (bytes[3] << 8));
        const bool dataStream = (bytes[4] & 0x1F) == kOrbusDataStreamFunction;
        const std::uint16_t minimum =
            dataStream ? kOrbusMinimumDataStreamPacketLength : kOrbusMinimumCommandPacketLength;
        if (packetLength < minimum) {
            VX_LOG_ERROR("Orbus discarded frame with invalid %s packet length: %u",
                         dataStream ? "data-stream" : "command", static_cast<unsigned>(packetLength));
            drop(1);
            continue;
        }
        const qsizetype frameLength = qsizetype(packetLength) + 4;
        if (pending.size() < frameLength) {
            return; // the rest of the frame is still on its way
        }
        if (bytes[frameLength - 2] != kOrbusTail1 || bytes[frameLength - 1] != kOrbusTail2) {
            VX_LOG_ERROR("Orbus discarded frame with invalid terminator: %s",
                         qUtf8Printable(describeBytes(pending.first(frameLength))));
            drop(1);
            continue;
        }
        const int headerLength = dataStream ? kOrbusDataStreamHeaderLength : kOrbusCommandHeaderLength;
        const auto dataLength = static_cast<std::uint16_t>(packetLength - minimum);
        const bool headerChecks = dataStream ? (bytes[5] & 0x0F) == orbus_data_calculate_xor4(bytes)
                                             : orbus_get_xor4(bytes) == orbus_calculate_xor4(bytes);
        const std::uint8_t xor8 = bytes[headerLength - 1];
        if (!headerChecks || xor8 != orbus_calculate_data_xor8(bytes + headerLength, dataLength)) {
            VX_LOG_ERROR("Orbus discarded %s frame with invalid checksum: %s", dataStream ? "data-stream" : "command",
                         qUtf8Printable(describeBytes(pending.first(frameLength))));
            drop(1);
            continue;
        }
        const QByteArray frame = pending.first(frameLength).toByteArray();
        const VXLinkUpgradeResponse response =
            dataStream ? dataStreamResponse(OrbusDataStreamFrameHeader::from(bytes), frame, dataLength)
                       : commandResponse(OrbusCommandFrameHeader::from(bytes), frame, dataLength);
        drop(frameLength);
        handler(response);
    }
}

} // namespace orbus
