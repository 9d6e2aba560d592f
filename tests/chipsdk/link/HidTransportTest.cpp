/*
 * Checks how HidTransport cuts outgoing frames into fixed-size HID reports and puts incoming
 * reports back together into packets. The helpers build reports and packets by hand, push them
 * through the parse methods and drain the queues to see what came out. Received bytes gather in a
 * buffer per recipient byte until a packet is complete, so the order of the reports matters within
 * one transport. Most effort goes into bytes that look like a packet but are not, since these must
 * neither delay a real packet nor pile up in a buffer.
 */
#include "chipsdk/link/HidTransport.h"

#include <gtest/gtest.h>

using namespace chipsdk;
using Bytes = std::vector<uint8_t>;

namespace {

// The length byte counts the payload alone, without the recipient byte, and is a single byte, so a
// payload may hold at most 255 bytes. The fullest reports built here carry 61 payload bytes, 64
// with the three header bytes.
Bytes inputReport(uint8_t recipient, const Bytes& payload)
{
    Bytes report{0x09, static_cast<uint8_t>(payload.size()), recipient};
    report.insert(report.end(), payload.begin(), payload.end());
    return report;
}

// total must be at least 6, because the six header bytes are written by index. A total of 100
// gives the length 96, stored as 0x60 0x00. The default fill 0x11 begins none of the packet kinds
// used in these tests, so the tail of a split packet, seen on its own, counts as noise.
Bytes rcpPacket(std::size_t total, uint8_t fill = 0x11)
{
    // [0x05][0x5B][length LE16][id LE16][payload]: length = total - 4.
    Bytes packet(total, fill);
    packet[0] = 0x05;
    packet[1] = 0x5B;
    packet[2] = static_cast<uint8_t>((total - 4) & 0xFF);
    packet[3] = static_cast<uint8_t>((total - 4) >> 8);
    packet[4] = 0x04;
    packet[5] = 0x1C;
    return packet;
}

// Empties the queue as it copies, so that a later call returns just the packets that arrived
// since.
std::vector<Bytes> drainRx(HidTransport& transport)
{
    std::vector<Bytes> packets;
    while (transport.getRxPacketQueueSize() > 0) {
        packets.push_back(transport.getRxPacketFront());
        transport.popRxPacketFront();
    }
    return packets;
}

std::vector<Bytes> drainTx(HidTransport& transport)
{
    std::vector<Bytes> reports;
    while (transport.getTxPacketQueueSize() > 0) {
        reports.push_back(transport.getTxPacketFront());
        transport.popTxPacketFront();
    }
    return reports;
}

// Queued packets carry the recipient byte in front of the packet, while the report type and length
// byte are gone; expected values are built in that shape.
Bytes withRecipient(uint8_t recipient, const Bytes& packet)
{
    Bytes out{recipient};
    out.insert(out.end(), packet.begin(), packet.end());
    return out;
}

} // namespace

// With an MTU of 59 each report is 62 bytes: type, count, recipient and 59 data bytes. The
// recipient byte is taken off the front of the frame and is not part of the count, so the 7-byte
// frame below gives a count of 6.
TEST(HidTransportTx, FramesBecomeReportsOfMtuPlusThreeBytes)
{
    HidTransport transport(0);
    const Bytes frame{0x00, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C};
    transport.parseTxDataToPacket(frame, 59);
    auto reports = drainTx(transport);
    ASSERT_EQ(reports.size(), 1u);
    Bytes expected{0x06, 0x06, 0x00, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C};
    expected.resize(62, 0);
    EXPECT_EQ(reports[0], expected);

    // counts holds the data bytes expected in each report. 120 bytes become 59 + 59 + 2, while 118
    // fill two reports exactly and must not bring an empty third one. A frame of a recipient byte
    // alone sends nothing.
    const struct {
        std::size_t frameBytesAfterRecipient;
        std::vector<int> counts;
    } cases[] = {{118, {59, 59}}, {120, {59, 59, 2}}, {59, {59}}, {0, {}}, {1, {1}}};
    for (const auto& c : cases) {
        Bytes big(c.frameBytesAfterRecipient + 1);
        big[0] = 0x80;
        // The values run from 1 to at most 120, so none repeats and none is zero. A lost or
        // swapped piece shows up in rebuilt, and data cannot be mistaken for padding.
        for (std::size_t i = 1; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
        transport.parseTxDataToPacket(big, 59);
        auto out = drainTx(transport);
        ASSERT_EQ(out.size(), c.counts.size()) << c.frameBytesAfterRecipient;
        Bytes rebuilt{0x80};
        for (std::size_t r = 0; r < out.size(); ++r) {
            ASSERT_EQ(out[r].size(), 62u);
            EXPECT_EQ(out[r][0], 0x06);
            EXPECT_EQ(out[r][1], c.counts[r]);
            EXPECT_EQ(out[r][2], 0x80) << "every report carries the frame's recipient byte";
            // Only the counted bytes are joined again; taking the whole report would mix the zero
            // padding into the frame.
            rebuilt.insert(rebuilt.end(), out[r].begin() + 3, out[r].begin() + 3 + c.counts[r]);
            for (std::size_t k = 3 + static_cast<std::size_t>(c.counts[r]); k < 62; ++k)
                EXPECT_EQ(out[r][k], 0) << "padding";
        }
        EXPECT_EQ(rebuilt, big) << c.frameBytesAfterRecipient;
    }
}

TEST(HidTransportRx, ReassemblyTable)
{
    const Bytes hundred = rcpPacket(100);
    const Bytes six = rcpPacket(6);
    // One incoming report and what it must cause at once. delivered is the expected return value
    // of the parse call, which is true when the report completed at least one packet.
    struct Step {
        uint8_t recipient;
        Bytes payload;
        bool delivered;
        std::vector<Bytes> packets; // recipient byte first
    };
    // Many cases end with a valid six-byte packet to show that what came before left nothing
    // behind. In the case of the length above 2000, the field 0xD0 0x07 reads 2000, which makes
    // 2004 bytes with the four bytes before the payload count. Were it accepted, the transport
    // would wait for the rest and swallow the packet in the next report. In the interleaved case,
    // the 39 tail bytes sent to 0x81 have no beginning there, so they complete nothing and do not
    // disturb the part waiting under 0x00.
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"one report, one packet",
         {{0x00,
           {0x05, 0x5B, 0x04, 0x00, 0x04, 0x1C, 0x00, 0x01},
           true,
           {{0x00, 0x05, 0x5B, 0x04, 0x00, 0x04, 0x1C, 0x00, 0x01}}}}},
        {"packet split over two reports",
         {{0x00, Bytes(hundred.begin(), hundred.begin() + 61), false, {}},
          {0x00, Bytes(hundred.begin() + 61, hundred.end()), true, {withRecipient(0x00, hundred)}}}},
        {"two packets in one report",
         {{0x82,
           [&] {
               // Both packets have to come out of one call, each with its own copy of the
               // recipient byte.
               Bytes both = six;
               both.insert(both.end(), six.begin(), six.end());
               return both;
           }(),
           true,
           {withRecipient(0x82, six), withRecipient(0x82, six)}}}},
        {"unknown noise byte skipped at once",
         {{0x00, {0x7E, 0x05, 0x5B, 0x02, 0x00, 0x04, 0x1C}, true, {{0x00, 0x05, 0x5B, 0x02, 0x00, 0x04, 0x1C}}}}},
        {"RCP length too small is noise, skipped with the rest of its report",
         {{0x00, {0x05, 0x5B, 0x01, 0x00, 0x7E, 0x7E}, false, {}}, {0x00, six, true, {withRecipient(0x00, six)}}}},
        {"RCP length above 2000 is noise",
         {{0x00, {0x05, 0x5B, 0xD0, 0x07}, false, {}}, {0x00, six, true, {withRecipient(0x00, six)}}}},
        {"HCI event",
         {{0x00,
           {0x04, 0x0E, 0x04, 0x01, 0x02, 0x03, 0x04},
           true,
           {{0x00, 0x04, 0x0E, 0x04, 0x01, 0x02, 0x03, 0x04}}}}},
        {"HCI event with unknown code dropped", {{0x00, {0x04, 0x3E, 0x01, 0x00}, false, {}}}},
        {"ACL packet",
         {{0x00,
           {0x02, 0x00, 0x0F, 0x03, 0x00, 0x0A, 0x0B, 0x0C},
           true,
           {{0x00, 0x02, 0x00, 0x0F, 0x03, 0x00, 0x0A, 0x0B, 0x0C}}}}},
        {"ACL packet with wrong header dropped", {{0x00, {0x02, 0x01, 0x0F, 0x03, 0x00, 0x0A}, false, {}}}},
        {"ACL packet with empty body dropped", {{0x00, {0x02, 0x00, 0x0F, 0x00, 0x00}, false, {}}}},
        {"interleaved recipients keep separate buffers",
         {{0x00, Bytes(hundred.begin(), hundred.begin() + 61), false, {}},
          {0x81, Bytes(hundred.begin() + 61, hundred.end()), false, {}},
          {0x05, Bytes(hundred.begin(), hundred.begin() + 61), false, {}},
          {0x06, Bytes(hundred.begin(), hundred.begin() + 61), false, {}},
          {0x05, Bytes(hundred.begin() + 61, hundred.end()), true, {withRecipient(0x05, hundred)}},
          {0x00, Bytes(hundred.begin() + 61, hundred.end()), true, {withRecipient(0x00, hundred)}}}},
    };
    for (const auto& c : cases) {
        // A new transport for each case keeps leftovers of one case out of the next, while the
        // steps within a case share its buffers on purpose.
        HidTransport transport(0);
        int stepIndex = 0;
        for (const Step& step : c.steps) {
            Bytes report = inputReport(step.recipient, step.payload);
            EXPECT_EQ(transport.parseRxDataToPacket(report), step.delivered) << c.name << " step " << stepIndex;
            // Draining after every step ties each packet to the report that completed it, so a
            // packet delivered too early or too late fails at the right step.
            EXPECT_EQ(drainRx(transport), step.packets) << c.name << " step " << stepIndex;
            ++stepIndex;
        }
    }
}

// Each of these beginnings matches a known kind by its first byte, so a parser that trusted that
// byte would wait for a body that never comes, or skip into the answer behind it. The cases place
// the noise before, between and inside packets.
TEST(HidTransportRx, NoiseOfAKnownKindNeverHoldsBackAnAnswer)
{
    const Bytes six = rcpPacket(6);
    const Bytes hundred = rcpPacket(100);
    // Noise that starts like a packet but fails its check: an HCI event with an unknown code, an ACL packet with a
    // wrong header, an RCP packet announcing 5 bytes, one announcing more than 2000.
    const Bytes noise{0x04, 0x3E, 0x02, 0x01, 0x0F, 0x05, 0x5B, 0x01, 0x00, 0x15, 0x5D, 0xFF, 0x07};
    const auto joined = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // A long packet whose payload happens to hold the same bytes: inside a packet they are its data.
    Bytes noisyInside = hundred;
    // The 13 noise bytes land at offsets 20 to 32, behind the header and within the first 61
    // bytes. They therefore sit in the buffer while the packet is still incomplete, which is when
    // a search for packet starts could go wrong.
    std::copy(noise.begin(), noise.end(), noisyInside.begin() + 20);

    const struct {
        const char* name;
        std::vector<Bytes> payloads; // one report each, recipient 0x00
        // One entry per report, in the same order as payloads; an empty entry means that the
        // report must return false.
        std::vector<std::vector<Bytes>> delivered;
    } cases[] = {
        {"noise before an answer, same report", {joined({noise, six})}, {{six}}},
        {"noise between two answers, same report", {joined({six, noise, six})}, {{six, six}}},
        {"noise after a packet's first part does not reach into it",
         {joined({noise, Bytes(hundred.begin(), hundred.begin() + 40)}), Bytes(hundred.begin() + 40, hundred.end())},
         {{}, {hundred}}},
        {"noise-like bytes inside a packet are its payload",
         {Bytes(noisyInside.begin(), noisyInside.begin() + 61), Bytes(noisyInside.begin() + 61, noisyInside.end())},
         {{}, {noisyInside}}},
        {"a report of noise alone leaves nothing for the next one", {noise, six}, {{}, {six}}},
    };
    for (const auto& c : cases) {
        HidTransport transport(0);
        for (std::size_t i = 0; i < c.payloads.size(); ++i) {
            Bytes report = inputReport(0x00, c.payloads[i]);
            EXPECT_EQ(transport.parseRxDataToPacket(report), !c.delivered[i].empty()) << c.name << " report " << i;
            std::vector<Bytes> expected;
            for (const Bytes& packet : c.delivered[i]) expected.push_back(withRecipient(0x00, packet));
            EXPECT_EQ(drainRx(transport), expected) << c.name << " report " << i;
        }
        // Comparing packets alone would not notice noise that stays behind, so the buffer itself
        // is checked once all reports are in.
        EXPECT_TRUE(transport.getCorrespondingRxBuffer(0x00).empty()) << c.name;
    }
}

TEST(HidTransportRx, ReassemblyBuffersStayBoundedUnderEndlessNoise)
{
    HidTransport transport(0);
    // Full reports of noise that all start a known kind, for every recipient byte in turn.
    Bytes noise;
    while (noise.size() + 4 <= 61) noise.insert(noise.end(), {0x05, 0x5B, 0x01, 0x00});
    // The cast wraps at 256, so 2000 rounds reach every recipient at least 7 times. At 60 noise
    // bytes a round, buffers that kept them would hold 420 bytes or more.
    for (int round = 0; round < 2000; ++round) {
        Bytes report = inputReport(static_cast<uint8_t>(round), noise);
        EXPECT_FALSE(transport.parseRxDataToPacket(report));
    }
    // The bound leaves room for a single leftover byte, which may still be the start of a packet
    // split between two reports.
    for (int recipient = 0; recipient < 256; ++recipient)
        EXPECT_LT(transport.getCorrespondingRxBuffer(static_cast<uint8_t>(recipient)).size(), 2u) << recipient;

    // A packet announcing the longest allowed length waits, but never holds more than that.
    Bytes longest = rcpPacket(HidTransport::kMaximumPacket);
    // The loop condition stops before the last piece is sent, so the packet stays incomplete and
    // every report must return false.
    for (std::size_t sent = 0; sent + 61 < longest.size(); sent += 61) {
        Bytes report = inputReport(0x00, Bytes(longest.begin() + static_cast<std::ptrdiff_t>(sent),
                                               longest.begin() + static_cast<std::ptrdiff_t>(sent + 61)));
        EXPECT_FALSE(transport.parseRxDataToPacket(report));
        EXPECT_LT(transport.getCorrespondingRxBuffer(0x00).size(), HidTransport::kMaximumPacket);
    }
}

// The first report claims 0x20, or 32, payload bytes but brings 6, and these would form a valid
// packet if the length byte were ignored. The second ends before its recipient byte.
TEST(HidTransportRx, ReportsThatLieAboutTheirLengthAreDropped)
{
    HidTransport transport(0);
    // A length byte above the bytes present, and a report shorter than its header.
    Bytes lying{0x09, 0x20, 0x00, 0x05, 0x5B, 0x02, 0x00, 0x04, 0x1C};
    EXPECT_FALSE(transport.parseRxDataToPacket(lying));
    Bytes stub{0x09, 0x01};
    EXPECT_FALSE(transport.parseRxDataToPacket(stub));
    // Nothing of them entered the buffer: a good packet afterwards comes out alone.
    Bytes good = inputReport(0x00, rcpPacket(6));
    EXPECT_TRUE(transport.parseRxDataToPacket(good));
    EXPECT_EQ(drainRx(transport), (std::vector<Bytes>{withRecipient(0x00, rcpPacket(6))}));
}

// Clearing has to reach both places where received data waits: the 61 bytes buffered for recipient
// 0x00 and the finished packet queued for 0x80.
TEST(HidTransportRx, ClearDropsPartialPacketsAndQueues)
{
    HidTransport transport(0);
    const Bytes hundred = rcpPacket(100);
    Bytes first = inputReport(0x00, Bytes(hundred.begin(), hundred.begin() + 61));
    transport.parseRxDataToPacket(first);
    Bytes six = inputReport(0x80, rcpPacket(6));
    transport.parseRxDataToPacket(six);
    EXPECT_EQ(transport.getRxPacketQueueSize(), 1u);
    EXPECT_TRUE(transport.clearRxPacketQueue());
    EXPECT_EQ(transport.getRxPacketQueueSize(), 0u);

    // The rest of the 100-byte packet no longer completes anything: it is noise now.
    Bytes rest = inputReport(0x00, Bytes(hundred.begin() + 61, hundred.end()));
    EXPECT_FALSE(transport.parseRxDataToPacket(rest));
    Bytes fresh = inputReport(0x00, rcpPacket(6));
    EXPECT_TRUE(transport.parseRxDataToPacket(fresh));
    // Exactly one packet shows that the 39 late bytes were neither queued nor joined to the fresh
    // packet.
    EXPECT_EQ(transport.getRxPacketQueueSize(), 1u);

    Bytes frame{0x00, 0x05, 0x5A, 0x02, 0x00, 0x04, 0x1C};
    transport.parseTxDataToPacket(frame, 59);
    EXPECT_TRUE(transport.clearTxPacketQueue());
    EXPECT_EQ(transport.getTxPacketQueueSize(), 0u);
}

TEST(HidTransport, HelpersAndFormatting)
{
    // The high byte comes first in the arguments, the reverse of the order in which packets store
    // their 16-bit fields.
    EXPECT_EQ(HidTransport::bytesToU16(0x12, 0x34), 0x1234);
    EXPECT_EQ(StrFmt("%s-%04X", "tag", 0x1C), "tag-001C");
    // A result this long shows that the formatted text is sized to fit and not cut at a fixed
    // buffer length.
    const std::string big(20000, 'z');
    EXPECT_EQ(StrFmt("%s!", big.c_str()), big + "!");
}
