#include "devices/kj3/orbus/OrbusFrame.h"
#include "devices/kj3/orbus/VXKJ3UpgradeModel.h"
#include "foundation/log/VXLogger.h"
#include "support/Sandbox.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray lengthBytes(qsizetype length)
{
    return QByteArray(1, static_cast<char>(length & 0xFF)) + QByteArray(1, static_cast<char>(length >> 8));
}

const std::uint8_t* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const std::uint8_t*>(bytes.constData());
}

// A response frame as the camera sends it, with every field chosen; the checks come out right
// unless a test spoils them afterwards.
QByteArray cameraFrame(bool dataStream, std::uint8_t function, std::uint8_t subtype, std::uint8_t command,
                       std::uint8_t srcAddress, std::uint8_t dstAddress, std::uint8_t packetType,
                       const QByteArray& data)
{
    QByteArray header(dataStream ? kOrbusDataStreamHeaderLength : kOrbusCommandHeaderLength, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(header.data());
    bytes[0] = kOrbusHead1;
    bytes[1] = kOrbusHead2;
    orbus_set_packet_length(bytes, static_cast<std::uint16_t>(data.size() + header.size() - 2));
    bytes[4] = orbus_make_dst_func(dstAddress, dataStream ? kOrbusDataStreamFunction : function);
    const int checkByte = dataStream ? 5 : 7;
    if (!dataStream) {
        bytes[5] = subtype;
        bytes[6] = command;
    }
    bytes[checkByte] = orbus_make_src_type_xor4(srcAddress, packetType, 0);
    bytes[checkByte] = orbus_make_src_type_xor4(
        srcAddress, packetType, dataStream ? orbus_data_calculate_xor4(bytes) : orbus_calculate_xor4(bytes));
    bytes[checkByte + 1] = orbus_calculate_data_xor8(bytesOf(data), static_cast<std::uint16_t>(data.size()));
    return header + data + hex("CCDD");
}

TEST(OrbusFrame, BuildersLayTheFramesOutByteForByte)
{
    struct Case {
        const char* what;
        QByteArray built;
        QByteArray expected;
    };
    const Case cases[] = {
        {"command 0, no data", VXKJ3UpgradeModel::frameForCommand(0, 9, 2, {}), hex("AABB07004900000A00CCDD")},
        {"command 1 with data whose xor8 is 0", VXKJ3UpgradeModel::frameForCommand(1, 9, 2, hex("010203")),
         hex("AABB0A004900010600010203CCDD")},
        {"data stream", VXKJ3UpgradeModel::dataFrameForData(hex("10203040"), 2), hex("AABB09005F034010203040CCDD")},
        {"data stream, no data", VXKJ3UpgradeModel::dataFrameForData({}, 2), hex("AABB05005F0F00CCDD")},
        // Only bits 0-4 of the function and bits 0-2 of the address are used.
        {"function and address masked", VXKJ3UpgradeModel::frameForCommand(0, 0x29, 0x0A, {}),
         VXKJ3UpgradeModel::frameForCommand(0, 9, 2, {})},
    };
    for (const Case& entry : cases) {
        EXPECT_EQ(entry.built.toHex(' '), entry.expected.toHex(' ')) << entry.what;
    }

    // The length counts everything after itself, tail included, little-endian.
    const QByteArray big = VXKJ3UpgradeModel::frameForCommand(2, 9, 2, QByteArray(300, 'x'));
    EXPECT_EQ(big.size(), 311);
    EXPECT_EQ(big.mid(2, 2), hex("3301"));
}

TEST(OrbusFrame, Helpers)
{
    EXPECT_EQ(orbus_make_dst_func(2, 9), 0x49);
    EXPECT_EQ(orbus_make_dst_func(7, 31), 0xFF);
    EXPECT_EQ(orbus_make_dst_func(8, 32), 0x00);
    EXPECT_EQ(orbus_make_src_type_xor4(2, 1, 2), 0x52);
    EXPECT_EQ(orbus_make_src_type_xor4(9, 3, 0x1F), 0x3F);
    EXPECT_EQ(orbus_calculate_data_xor8(bytesOf(hex("10203040")), 4), 0x40);
    EXPECT_EQ(orbus_calculate_data_xor8(nullptr, 0), 0x00);

    QByteArray frame(9, '\0');
    orbus_set_packet_length(reinterpret_cast<std::uint8_t*>(frame.data()), 0x1234);
    EXPECT_EQ(frame.mid(2, 2), hex("3412"));
    orbus_data_set_packet_length(reinterpret_cast<std::uint8_t*>(frame.data()), 0xFFFF);
    EXPECT_EQ(frame.mid(2, 2), hex("FFFF"));

    // The camera's controller result, read field by field. Its own check nibble does not count
    // towards xor4: changing it leaves the computed value alone.
    const QByteArray result = hex("AABB0800090006520000CCDD");
    const std::uint8_t* bytes = bytesOf(result);
    EXPECT_EQ(orbus_get_function_type(bytes), 9);
    EXPECT_EQ(orbus_get_src_address(bytes), 2);
    EXPECT_EQ(orbus_get_dst_address(bytes), 0);
    EXPECT_EQ(orbus_get_packet_type(bytes), 1);
    EXPECT_EQ(orbus_get_xor4(bytes), 2);
    EXPECT_EQ(orbus_get_xor8(bytes), 0);
    EXPECT_EQ(orbus_calculate_xor4(bytes), 2);
    QByteArray spoiled = result;
    spoiled[7] = static_cast<char>(0x5D);
    EXPECT_EQ(orbus_calculate_xor4(bytesOf(spoiled)), 2);

    // The packet-type bit sits in byte 7 of a command frame and byte 5 of a data-stream frame.
    EXPECT_EQ(orbus_packet_type_of_frame(result), 1);
    EXPECT_EQ(orbus_packet_type_of_frame(cameraFrame(true, 31, 0, 0, 2, 0, 1, hex("20"))), 1);
    EXPECT_EQ(orbus_packet_type_of_frame(cameraFrame(true, 31, 0, 0, 2, 0, 0, hex("20"))), 0);
    EXPECT_EQ(orbus_packet_type_of_frame(VXKJ3UpgradeModel::frameForCommand(0, 9, 2, {})), 0);
    EXPECT_EQ(orbus_packet_type_of_frame(hex("AABB")), 0);
}

// What one run of the parser over a sequence of reads hands out.
struct Parsed {
    std::vector<VXLinkUpgradeResponse> responses;
    QByteArray left;
};

Parsed parse(const std::vector<QByteArray>& reads)
{
    orbus::FrameParser parser;
    Parsed parsed;
    for (const QByteArray& read : reads) {
        parser.append(read);
        parser.consume([&](const VXLinkUpgradeResponse& response) { parsed.responses.push_back(response); });
    }
    parsed.left = parser.pendingBytes().toByteArray();
    return parsed;
}

TEST(OrbusFrame, TheResultFrameParsesIntoItsRecord)
{
    const Parsed parsed = parse({hex("AABB0800090006520000CCDD")});
    ASSERT_EQ(parsed.responses.size(), 1u);
    const VXLinkUpgradeResponse& response = parsed.responses[0];
    EXPECT_EQ(response.type, 9);
    EXPECT_EQ(response.subtype, 0);
    EXPECT_EQ(response.command, 6);
    EXPECT_EQ(response.sourceAddress, 2);
    EXPECT_EQ(response.destinationAddress, 0);
    EXPECT_FALSE(response.isDataStreamFrame());
    EXPECT_EQ(response.data, hex("00"));
    EXPECT_EQ(response.rawFrame, hex("AABB0800090006520000CCDD"));
    EXPECT_TRUE(parsed.left.isEmpty());

    // A data-stream frame has no subtype and no command; a frame without data gives empty data,
    // not null data.
    const QByteArray stream = cameraFrame(true, 31, 0, 0, 3, 5, 1, {});
    const Parsed empty = parse({stream, cameraFrame(false, 9, 0, 3, 2, 0, 1, {})});
    ASSERT_EQ(empty.responses.size(), 2u);
    EXPECT_TRUE(empty.responses[0].isDataStreamFrame());
    EXPECT_EQ(empty.responses[0].type, 31);
    EXPECT_EQ(empty.responses[0].sourceAddress, 3);
    EXPECT_EQ(empty.responses[0].destinationAddress, 5);
    EXPECT_EQ(empty.responses[0].command, 0);
    for (const VXLinkUpgradeResponse& response : empty.responses) {
        EXPECT_TRUE(response.data.isEmpty());
        EXPECT_FALSE(response.data.isNull());
    }

    // The response builders under the client's names agree with the parser.
    const VXLinkUpgradeResponse built = VXKJ3UpgradeModel::responseWithHeader(
        OrbusCommandFrameHeader::from(bytesOf(response.rawFrame)), response.rawFrame, 1);
    EXPECT_EQ(built, response);
    const VXLinkUpgradeResponse builtStream =
        VXKJ3UpgradeModel::dataStreamResponseWithHeader(OrbusDataStreamFrameHeader::from(bytesOf(stream)), stream, 0);
    EXPECT_EQ(builtStream, empty.responses[0]);
}

TEST(OrbusFrame, TheParserResynchronisesOneByteAtATime)
{
    testsupport::Sandbox sandbox;
    const QByteArray good = cameraFrame(false, 9, 0, 1, 2, 0, 1, hex("20"));
    const QByteArray other = cameraFrame(true, 31, 0, 0, 2, 0, 1, hex("20"));
    auto spoiled = [&](int offset, char value) {
        QByteArray frame = good;
        frame[offset] = value;
        return frame;
    };
    QByteArray badXor4 = good;
    badXor4[7] = static_cast<char>(good[7] ^ 0x01);
    QByteArray badXor8 = good;
    badXor8[8] = static_cast<char>(good[8] ^ 0x01);
    QByteArray shortCommand = hex("AABB0600490001");  // length 6 for a command frame
    QByteArray shortDataStream = hex("AABB04005F00"); // length 4 for a data-stream frame

    struct Case {
        const char* what;
        std::vector<QByteArray> reads;
        std::vector<QByteArray> frames; // raw frames handed out, in order
        QByteArray left;
        const char* logged = nullptr;
    };
    const Case cases[] = {
        {"noise in front is dropped", {hex("1122") + good}, {good}, {}},
        {"noise ending in AA keeps the AA", {hex("1122AA")}, {}, hex("AA")},
        {"noise alone is dropped", {hex("1122")}, {}, {}},
        {"a lone AA then BB and the rest", {hex("AA"), good.mid(1)}, {good}, {}},
        {"a frame in two pieces waits untouched", {good.left(6)}, {}, good.left(6)},
        {"and is handed out when the rest comes", {good.left(6), good.mid(6)}, {good}, {}},
        {"two frames in one read, first first", {good + other}, {good, other}, {}},
        {"a frame split across three reads with a second one joined",
         {good.left(3), good.mid(3, 5), good.mid(8) + other},
         {good, other},
         {}},
        {"wrong tail",
         {spoiled(good.size() - 1, char(0xDE)) + good},
         {good},
         {},
         "Orbus discarded frame with invalid terminator: "},
        {"wrong xor4", {badXor4 + good}, {good}, {}, "Orbus discarded command frame with invalid checksum: "},
        {"wrong xor8", {badXor8 + good}, {good}, {}, "Orbus discarded command frame with invalid checksum: "},
        {"command length 6",
         {shortCommand + good},
         {good},
         {},
         "Orbus discarded frame with invalid command packet length: 6"},
        {"data-stream length 4",
         {shortDataStream + other},
         {other},
         {},
         "Orbus discarded frame with invalid data-stream packet length: 4"},
        // A false head inside noise claims a frame the bytes do not make; the real one behind it
        // is found once the false head has cost its bytes.
        {"false head inside noise", {hex("01AABB0900") + good}, {good}, {}},
        // A rejected frame whose data holds a whole frame: that frame is found on the rescan.
        {"frame inside a rejected frame",
         {hex("AABB") + lengthBytes(good.size() + 4) + hex("4900") + good + hex("0000")},
         {good},
         {}},
        {"a length that never completes holds everything",
         {hex("AABBFFFF49"), hex("0011223344")},
         {},
         hex("AABBFFFF490011223344")},
    };
    for (const Case& entry : cases) {
        testsupport::StderrCapture stderrText;
        const Parsed parsed = parse(entry.reads);
        VXLogger::sharedLogger()->flush(); // the echo to standard error is written by the logger's thread
        std::vector<QByteArray> frames;
        for (const VXLinkUpgradeResponse& response : parsed.responses) {
            frames.push_back(response.rawFrame);
        }
        EXPECT_EQ(frames, entry.frames) << entry.what;
        EXPECT_EQ(parsed.left.toHex(' '), entry.left.toHex(' ')) << entry.what;
        if (entry.logged != nullptr) {
            EXPECT_NE(stderrText.text().find(entry.logged), std::string::npos) << entry.what << "\n"
                                                                               << stderrText.text();
        }
    }
}

TEST(OrbusFrame, ALongFrameIsLoggedByItsFirstBytesOnly)
{
    const QByteArray frame = VXKJ3UpgradeModel::dataFrameForData(QByteArray(2048, '\x55'), 2);
    const QString text = orbus::describeBytes(frame);
    EXPECT_TRUE(text.startsWith("AA BB 05 08 5F")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("(2057 bytes)")) << text.toStdString();
    EXPECT_LT(text.size(), 120);
    EXPECT_EQ(orbus::describeBytes(hex("AABB")), "AA BB");
}

TEST(OrbusFrame, ConsumedBytesLeaveTheFrontAndAHandlerMayClearTheParser)
{
    orbus::FrameParser parser;
    const QByteArray frame = cameraFrame(false, 9, 0, 1, 2, 0, 1, hex("20"));
    int handed = 0;
    // Many frames, a byte at a time: each is handed out as its last byte comes, and nothing
    // piles up in front.
    for (int round = 0; round < 2000; ++round) {
        for (char byte : frame) {
            parser.append(QByteArrayView(&byte, 1));
            parser.consume([&](const VXLinkUpgradeResponse&) { ++handed; });
        }
    }
    EXPECT_EQ(handed, 2000);
    EXPECT_EQ(parser.pending(), 0);

    parser.append(frame + frame + frame);
    int seen = 0;
    parser.consume([&](const VXLinkUpgradeResponse&) {
        ++seen;
        parser.clear(); // a client that stops from a completion
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(parser.pending(), 0);
}

} // namespace
