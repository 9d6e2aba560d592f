#pragma once

#include "devices/kj3/orbus/VXLinkUpgradeResponse.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>

// The Orbus frames of the KJ3 conference camera's USB CDC serial port: the helpers, the two frame
// builders, the response builders and the parser that cuts frames out of the received bytes.
//
// Two kinds share one envelope, all multi-byte fields little-endian:
//
//   command frame (n data bytes, n + 11 in all)       data-stream frame (n data bytes, n + 9 in all)
//   0  AA BB        head                              0  AA BB        head
//   2  n + 7        packet length (16 bits)           2  n + 5        packet length (16 bits)
//   4  dst<<5|func  destination address, function     4  dst<<5|31    destination address, 31
//   5  subtype      0 from the host                   5  src<<5|type<<4|xor4
//   6  command                                        6  xor8 of the data
//   7  src<<5|type<<4|xor4                            7  data
//   8  xor8 of the data                               7+n CC DD       tail
//   9  data
//   9+n CC DD       tail
//
// The packet length counts every byte after itself, tail included. Function 31 marks a
// data-stream frame. The packet type is 0 for a request, 1 for a response; the host sends from
// address 0. xor4 folds the high and low nibbles of bytes 2 to 7 (command) or 2 to 5 (data
// stream) with its own nibble taken as 0; xor8 is the XOR of the data bytes only.
//
// Threads: plain functions and values; a FrameParser is used by one thread at a time.

inline constexpr std::uint8_t kOrbusHead1 = 0xAA;
inline constexpr std::uint8_t kOrbusHead2 = 0xBB;
inline constexpr std::uint8_t kOrbusTail1 = 0xCC;
inline constexpr std::uint8_t kOrbusTail2 = 0xDD;
inline constexpr std::uint8_t kOrbusDataStreamFunction = 0x1F;
inline constexpr int kOrbusCommandHeaderLength = 9;
inline constexpr int kOrbusDataStreamHeaderLength = 7;
inline constexpr std::uint16_t kOrbusMinimumCommandPacketLength = 7;
inline constexpr std::uint16_t kOrbusMinimumDataStreamPacketLength = 5;
// The 16-bit packet length bounds the data a frame can carry.
inline constexpr int kOrbusMaximumCommandData = 0xFFFF - kOrbusMinimumCommandPacketLength;       // 65528
inline constexpr int kOrbusMaximumDataStreamData = 0xFFFF - kOrbusMinimumDataStreamPacketLength; // 65530

// The helpers take `frame`, a pointer to the first head byte of at least a whole header (9 bytes
// for a command frame, 7 for a data-stream frame); the callers check the length first.
void orbus_set_packet_length(std::uint8_t* frame, std::uint16_t length);
void orbus_data_set_packet_length(std::uint8_t* frame, std::uint16_t length);
std::uint8_t orbus_make_dst_func(std::uint8_t dstAddress, std::uint8_t function);
std::uint8_t orbus_make_src_type_xor4(std::uint8_t srcAddress, std::uint8_t packetType, std::uint8_t xor4);
// xor4 of a command frame: bytes 2-6 and the high nibble of byte 7.
std::uint8_t orbus_calculate_xor4(const std::uint8_t* frame);
// xor4 of a data-stream frame: bytes 2-4 and the high nibble of byte 5.
std::uint8_t orbus_data_calculate_xor4(const std::uint8_t* frame);
std::uint8_t orbus_calculate_data_xor8(const std::uint8_t* data, std::uint16_t length);
// Fields of a command frame.
std::uint8_t orbus_get_xor4(const std::uint8_t* frame);
std::uint8_t orbus_get_xor8(const std::uint8_t* frame);
std::uint8_t orbus_get_function_type(const std::uint8_t* frame);
std::uint8_t orbus_get_src_address(const std::uint8_t* frame);
std::uint8_t orbus_get_dst_address(const std::uint8_t* frame);
std::uint8_t orbus_get_packet_type(const std::uint8_t* frame);

// The packet-type bit of a whole frame of either kind: byte 7 of a command frame, byte 5 of a
// data-stream frame. 0 for anything too short to carry one.
std::uint8_t orbus_packet_type_of_frame(QByteArrayView frame);

// The headers as received, handed from the parser to the response builders.
struct OrbusCommandFrameHeader {
    std::uint8_t head1 = 0;
    std::uint8_t head2 = 0;
    std::uint8_t packetLength[2] = {0, 0}; // as received: low byte first
    std::uint8_t dstFunction = 0;
    std::uint8_t subtype = 0;
    std::uint8_t command = 0;
    std::uint8_t srcTypeXor4 = 0;
    std::uint8_t xor8 = 0;

    // The first 9 bytes of `frame` (which must hold them).
    static OrbusCommandFrameHeader from(const std::uint8_t* frame);
};
struct OrbusDataStreamFrameHeader {
    std::uint8_t head1 = 0;
    std::uint8_t head2 = 0;
    std::uint8_t packetLength[2] = {0, 0};
    std::uint8_t dstFunction = 0;
    std::uint8_t srcTypeXor4 = 0;
    std::uint8_t xor8 = 0;

    // The first 7 bytes of `frame` (which must hold them).
    static OrbusDataStreamFrameHeader from(const std::uint8_t* frame);
};

namespace orbus {

// A command frame from the host: source address 0, packet type 0, subtype 0. `data` must fit
// (kOrbusMaximumCommandData); the caller checks.
QByteArray commandFrame(std::uint8_t command, std::uint8_t function, std::uint8_t dstAddress, QByteArrayView data);
// A data-stream frame from the host (kOrbusMaximumDataStreamData at most).
QByteArray dataStreamFrame(QByteArrayView data, std::uint8_t dstAddress);

// The response record of a checked frame whose header the parser read; `frame` is the whole
// frame and `dataLength` its data length.
VXLinkUpgradeResponse commandResponse(const OrbusCommandFrameHeader& header, const QByteArray& frame,
                                      std::uint16_t dataLength);
VXLinkUpgradeResponse dataStreamResponse(const OrbusDataStreamFrameHeader& header, const QByteArray& frame,
                                         std::uint16_t dataLength);

// The first bytes of a frame in hexadecimal, for log lines ("AA BB 07 00 49 … (2057 bytes)"):
// whole 2 KB frames would flood the log.
QString describeBytes(QByteArrayView bytes);

// Cuts the frames out of the bytes received, however the port splits them, and hands each valid
// one over in arrival order.
//
// Resynchronisation: bytes before a head pair are dropped (all of them when there is no head,
// except a last lone 0xAA, which may start the next frame). A head whose packet length is below
// the minimum of its kind, whose frame does not end in the tail or whose checks fail costs one
// byte and the scan starts again, so a false head inside noise or inside a rejected frame is got
// over. A frame still arriving is held untouched. Consumed bytes leave the front of the buffer
// in amortised constant time. Rejections are logged at error level, nothing else is reported.
class FrameParser {
public:
    using Handler = std::function<void(const VXLinkUpgradeResponse& response)>;

    // Adds received bytes at the end; consume() cuts the frames out.
    void append(QByteArrayView bytes) { buffer_.append(bytes); }
    // Hands every complete valid frame in the buffer to `handler`. The handler may clear() the
    // parser; the scan then ends.
    void consume(const Handler& handler);
    void clear();
    // Bytes held: noise not yet judged and a frame still arriving.
    qsizetype pending() const { return buffer_.size() - start_; }
    QByteArrayView pendingBytes() const;

private:
    void drop(qsizetype count);

    QByteArray buffer_;
    qsizetype start_ = 0; // the bytes before it are consumed
};

} // namespace orbus
