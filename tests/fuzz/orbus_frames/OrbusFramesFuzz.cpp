// The bytes a KJ3 camera sends on its Orbus serial port, in the pieces the port hands over. The
// parser must hand out only frames whose head, length, tail and both checks agree, with a record
// that matches the frame, and hold no more than one frame's worth of bytes.
//
// Input: reads as chunks (a length byte, then that many bytes).
#include "devices/kj3/orbus/OrbusFrame.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

namespace {

// The most a frame can claim (a 16-bit packet length plus head and length) less its last byte.
constexpr qsizetype kMostHeld = 0xFFFF + 4 - 1;

void check(const VXLinkUpgradeResponse& response)
{
    const QByteArray& frame = response.rawFrame;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
    FUZZ_REQUIRE(frame.size() >= 9);
    FUZZ_REQUIRE(bytes[0] == kOrbusHead1 && bytes[1] == kOrbusHead2);
    FUZZ_REQUIRE(bytes[frame.size() - 2] == kOrbusTail1 && bytes[frame.size() - 1] == kOrbusTail2);
    FUZZ_REQUIRE(frame.size() == (bytes[2] | (bytes[3] << 8)) + 4);
    const int headerLength = response.isDataStreamFrame() ? kOrbusDataStreamHeaderLength : kOrbusCommandHeaderLength;
    FUZZ_REQUIRE(frame.size() >= headerLength + 2);
    FUZZ_REQUIRE(response.data.size() == frame.size() - headerLength - 2);
    FUZZ_REQUIRE(!response.data.isNull());
    FUZZ_REQUIRE(response.data == frame.mid(headerLength, response.data.size()));
    FUZZ_REQUIRE(orbus_calculate_data_xor8(reinterpret_cast<const std::uint8_t*>(response.data.constData()),
                                           static_cast<std::uint16_t>(response.data.size())) ==
                 bytes[headerLength - 1]);
    FUZZ_REQUIRE(response.isDataStreamFrame() == (response.type == kOrbusDataStreamFunction));
    if (response.isDataStreamFrame()) {
        FUZZ_REQUIRE(response.subtype == 0 && response.command == 0);
        FUZZ_REQUIRE((bytes[5] & 0x0F) == orbus_data_calculate_xor4(bytes));
    } else {
        FUZZ_REQUIRE(orbus_get_xor4(bytes) == orbus_calculate_xor4(bytes));
    }
    FUZZ_REQUIRE(response.sourceAddress <= 7 && response.destinationAddress <= 7);
    FUZZ_REQUIRE(orbus_packet_type_of_frame(frame) <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    orbus::FrameParser parser;
    while (!input.empty()) {
        const std::vector<std::uint8_t> chunk = input.takeChunk();
        parser.append(
            QByteArrayView(reinterpret_cast<const char*>(chunk.data()), static_cast<qsizetype>(chunk.size())));
        parser.consume(check);
        FUZZ_REQUIRE(parser.pending() <= kMostHeld);
        FUZZ_REQUIRE(parser.pending() < 2 || (static_cast<std::uint8_t>(parser.pendingBytes()[0]) == kOrbusHead1 &&
                                              static_cast<std::uint8_t>(parser.pendingBytes()[1]) == kOrbusHead2));
    }
    return 0;
}
