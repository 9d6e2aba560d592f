// The chip SDK's HID framing: input reports 0x09 from the chip, reassembled per recipient byte into HCI events,
// ACL packets and RCP packets; and frames cut into output reports 0x06.
//
// Input: a sequence of operations. 0xFF clears the receive side (as the host does when it restarts reading);
// 0xFE cuts the next chunk into output reports; any other byte starts an input report: a recipient byte and a
// payload chunk follow (a recipient choice below 0xF0 picks one of the five a device uses, else the next byte is
// the recipient), and an odd operation byte adds a length byte that may lie about the payload.
#include "chipsdk/link/HidTransport.h"
#include "fuzz/support/FuzzCheck.h"
#include "fuzz/support/FuzzInput.h"

#include <deque>

using chipsdk::HidTransport;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint8_t kRecipients[] = {0x00, 0x80, 0x81, 0x82, 0x83};

// The length a complete packet announces in its own header.
std::size_t announcedLength(const Bytes& packet)
{
    switch (packet[0]) {
        case 0x04:
            return packet.size() >= 3 ? packet[2] + 3u : 0;
        case 0x02:
            return packet.size() >= 5 ? HidTransport::bytesToU16(packet[4], packet[3]) + 5u : 0;
        default:
            return packet.size() >= 4 ? HidTransport::bytesToU16(packet[3], packet[2]) + 4u : 0;
    }
}

// Whether the buffer is empty, a lone byte, or the start of one packet whose header checks out as far as it goes:
// what is left of a report once every noise byte in it has been skipped.
bool startsWithAPacket(const std::deque<std::uint8_t>& buffer)
{
    if (buffer.size() < 2) return true;
    switch (buffer[0]) {
        case 0x04:
            return buffer[1] == 0x0E || buffer[1] == 0x0F || buffer[1] == 0xFF;
        case 0x02: {
            if (buffer.size() > 2 && (buffer[1] != 0x00 || buffer[2] != 0x0F)) return false;
            if (buffer.size() <= 4) return true;
            const std::size_t body = HidTransport::bytesToU16(buffer[4], buffer[3]);
            return body != 0 && body + 5 <= HidTransport::kMaximumPacket;
        }
        case 0x05:
        case 0x15:
        case 0x09: {
            if (buffer.size() <= 3) return true;
            const std::size_t total = HidTransport::bytesToU16(buffer[3], buffer[2]) + 4u;
            return total >= 6 && total <= HidTransport::kMaximumPacket;
        }
        default:
            return false;
    }
}

void checkDelivered(HidTransport& transport, std::uint8_t recipient, bool delivered)
{
    FUZZ_REQUIRE(delivered == (transport.getRxPacketQueueSize() > 0));
    while (transport.getRxPacketQueueSize() > 0) {
        const Bytes entry = transport.getRxPacketFront();
        transport.popRxPacketFront();
        FUZZ_REQUIRE(entry.size() >= 3);
        FUZZ_REQUIRE(entry[0] == recipient);
        const Bytes packet(entry.begin() + 1, entry.end());
        const std::uint8_t kind = packet[0];
        FUZZ_REQUIRE(kind == 0x04 || kind == 0x02 || kind == 0x05 || kind == 0x15 || kind == 0x09);
        FUZZ_REQUIRE(packet.size() == announcedLength(packet));
        FUZZ_REQUIRE(packet.size() <= HidTransport::kMaximumPacket);
    }
}

void checkTransmit(HidTransport& transport, const Bytes& frame, int mtu)
{
    transport.parseTxDataToPacket(frame, mtu);
    Bytes rebuilt = frame.empty() ? Bytes() : Bytes{frame[0]};
    while (transport.getTxPacketQueueSize() > 0) {
        const Bytes report = transport.getTxPacketFront();
        transport.popTxPacketFront();
        FUZZ_REQUIRE(report.size() == static_cast<std::size_t>(mtu) + 3);
        FUZZ_REQUIRE(report[0] == HidTransport::kOutputReportId && report[2] == frame[0]);
        FUZZ_REQUIRE(report[1] >= 1 && report[1] <= mtu);
        rebuilt.insert(rebuilt.end(), report.begin() + 3, report.begin() + 3 + report[1]);
    }
    FUZZ_REQUIRE(frame.size() <= 1 || rebuilt == frame);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    HidTransport transport(0);
    while (!input.empty()) {
        const std::uint8_t operation = input.takeByte();
        if (operation == 0xFF) {
            transport.clearRxPacketQueue();
            continue;
        }
        if (operation == 0xFE) {
            const int mtu = static_cast<int>(input.takeInRange(1, 250));
            checkTransmit(transport, input.takeChunk(), mtu);
            continue;
        }
        // Mostly the recipients a device really uses, so that reports of one recipient follow each other.
        const std::uint8_t choice = input.takeByte();
        const std::uint8_t recipient = choice < 0xF0 ? kRecipients[choice % std::size(kRecipients)] : input.takeByte();
        const Bytes payload = input.takeChunk(61);
        Bytes report{0x09, static_cast<std::uint8_t>(payload.size()), recipient};
        if (operation & 1) report[1] = input.takeByte();
        report.insert(report.end(), payload.begin(), payload.end());
        const bool delivered = transport.parseRxDataToPacket(report);
        checkDelivered(transport, recipient, delivered);
        // Noise is skipped within the report that brought it, so nothing behind it waits for the next report, and
        // however long it goes on it never piles up: a buffer holds at most the start of one packet.
        const std::deque<std::uint8_t>& buffer = transport.getCorrespondingRxBuffer(recipient);
        FUZZ_REQUIRE(startsWithAPacket(buffer));
        FUZZ_REQUIRE(buffer.size() < HidTransport::kMaximumPacket);
    }
    return 0;
}
