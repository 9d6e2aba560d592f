#include "devices/conference/EcpFrame.h"
#include "devices/conference/EcpFrameAssembler.h"
#include "devices/conference/VXKJ1Crc.h"
#include "support/sim/report/TestBytes.h"

#include <gtest/gtest.h>

using sim::bytesOf;

namespace ecp = conference::ecp;

namespace {

const auto* kCheck = reinterpret_cast<const std::uint8_t*>("123456789");

std::vector<QByteArray> payloads(const std::vector<ecp::EcpFrameAssembler::Frame>& frames)
{
    std::vector<QByteArray> out;
    for (const auto& frame : frames) out.push_back(frame.payload);
    return out;
}

} // namespace

TEST(EcpFrame, ChecksumsGiveTheirCheckValues)
{
    EXPECT_EQ(calc_crc8(kCheck, 9), 0xA1);
    EXPECT_EQ(ecp_calc_crc8(kCheck, 9), 0xF4);
    EXPECT_EQ(calc_rcr16(kCheck, 9), 0x31C3);
}

TEST(EcpFrame, HostFramesGoOutByteForByte)
{
    struct Case {
        const char* name;
        QByteArray frame;
        QByteArray expected;
    };
    const Case cases[] = {
        {"request, CRC-8/MAXIM", ecp::fileCommand(ecp::FileCommand::Request, ecp::Crc8Kind::Maxim),
         bytesOf({0xAA, 0xBB, 0x00, 0x09, 0xE4, 0x10, 0x9D, 0xCC, 0xDD})},
        {"request, polynomial 7", ecp::fileCommand(ecp::FileCommand::Request, ecp::Crc8Kind::Poly07),
         bytesOf({0xAA, 0xBB, 0x00, 0x09, 0xE4, 0x10, 0x70, 0xCC, 0xDD})},
        {"finish", ecp::fileCommand(ecp::FileCommand::Finish, ecp::Crc8Kind::Maxim),
         bytesOf({0xAA, 0xBB, 0x00, 0x09, 0xE4, 0x60, 0x65, 0xCC, 0xDD})},
        {"info", ecp::fileInfo(QStringLiteral("a.bin"), 0x1234, ecp::Crc8Kind::Maxim),
         bytesOf({0xAA, 0xBB, 0x00, 0x15, 0xF4, 0x40, 0x00, 0x0A, 0x00, 0x00, 0x12,
                  0x34, 0x05, 0x61, 0x2E, 0x62, 0x69, 0x6E, 0x4F, 0xCC, 0xDD})},
        {"first data package", ecp::fileData(bytesOf({1, 2, 3, 4}), 1),
         bytesOf({0xAA, 0xBB, 0x00, 0x12, 0x14, 0x50, 0x00, 0x04, 0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0x6A, 0xB3, 0xCC,
                  0xDD})},
        {"package too big for a frame", ecp::fileData(QByteArray(ecp::kMaxPackageBytes + 1, 'x'), 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frame.toHex(' '), c.expected.toHex(' '));
    }
    // The largest package still fits: its frame length is the field's maximum.
    EXPECT_EQ(ecp::fileData(QByteArray(ecp::kMaxPackageBytes, 'x'), 7).size(), 0xFFFF);
}

TEST(EcpFrame, TheCameraSideIsCutIntoFramesHoweverItArrives)
{
    const QByteArray ready = bytesOf({0xAA, 0xBB, 0x00, 0x09, 0xE4, 0x30, 0xBE, 0xCC, 0xDD});
    const QByteArray ack = ecp::frame(bytesOf({0x70}));
    QByteArray otherType = ready;
    otherType[4] = static_cast<char>(0xB2); // type 1
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<QByteArray> expected; // payloads, in order, of every frame heard
        std::vector<std::uint8_t> types;
    };
    const Case cases[] = {
        {"whole", {ready}, {bytesOf({0x30, 0xBE})}, {2}},
        {"4 and 5 bytes", {ready.left(4), ready.mid(4)}, {bytesOf({0x30, 0xBE})}, {2}},
        {"byte by byte",
         [&] {
             std::vector<QByteArray> bytes;
             for (char b : ready) bytes.push_back(QByteArray(1, b));
             return bytes;
         }(),
         {bytesOf({0x30, 0xBE})},
         {2}},
        {"two frames in one piece", {ready + ack}, {bytesOf({0x30, 0xBE}), bytesOf({0x70})}, {2, 2}},
        {"another type is told as such", {otherType}, {bytesOf({0x30, 0xBE})}, {1}},
        {"noise before and between",
         {bytesOf({1, 0xAA, 0xCC}) + ready + bytesOf({0xDD, 0xAA}), ack},
         {bytesOf({0x30, 0xBE}), bytesOf({0x70})},
         {2, 2}},
        {"a head without its tail is noise",
         {bytesOf({0xAA, 0xBB, 0x00, 0x09, 0xE4, 0x30, 0xBE, 0x00, 0x00}) + ack},
         {bytesOf({0x70})},
         {2}},
        {"a head claiming a long frame does not hide the next one",
         {bytesOf({0xAA, 0xBB, 0xFF, 0xFF, 0x00}) + ack},
         {bytesOf({0x70})},
         {2}},
        {"a length below the frame's own is noise",
         {bytesOf({0xAA, 0xBB, 0x00, 0x02, 0x00}) + ready},
         {bytesOf({0x30, 0xBE})},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ecp::EcpFrameAssembler assembler;
        std::vector<ecp::EcpFrameAssembler::Frame> heard;
        for (const QByteArray& chunk : c.chunks) {
            auto frames = assembler.feed(chunk);
            heard.insert(heard.end(), frames.begin(), frames.end());
        }
        EXPECT_EQ(payloads(heard), c.expected);
        std::vector<std::uint8_t> types;
        for (const auto& frame : heard) types.push_back(frame.type);
        EXPECT_EQ(types, c.types);
    }
}

TEST(EcpFrame, FileCommandIsTheFirstByteHighNibble)
{
    EXPECT_EQ(ecp::commandOf(bytesOf({0x3F})), 3);
    EXPECT_EQ(ecp::commandOf(bytesOf({0x81, 0x00})), 8);
    EXPECT_EQ(ecp::commandOf(QByteArray()), std::nullopt);
}
