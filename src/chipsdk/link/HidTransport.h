#pragma once

#include "chipsdk/link/AbstractTransport.h"

#include <cstdarg>
#include <deque>
#include <map>

namespace chipsdk {

// The chip link's framing on HID.
//
// Out: a frame F (recipient byte first) becomes output reports 0x06 of mtu + 3 bytes: [0x06][n][F[0]][n bytes of
// F from F[1] on][zero padding]; full reports of n = mtu, then one with the rest.
// In: an input report [0x09][n][recipient][n payload bytes] adds its payload to the reassembly buffer of its
// recipient byte, and every complete packet (HCI event 0x04, ACL packet 0x02, RCP packet 0x05/0x15/0x09) is cut
// out by its own header and queued with the recipient byte in front. A leading byte of no known kind, or of a
// known kind whose header check fails or whose length is impossible, is skipped as noise and the bytes behind it
// are looked at within the same report: a device that sends noise can neither hold back the answers that follow
// it nor make a buffer grow. A buffer keeps only the start of one packet whose header checked out, so it never
// holds kMaximumPacket bytes or more.
//
// Every recipient byte has a buffer of its own, so reports of different recipients never mix.
//
// Threads: the transmit operations run on the host's transmit thread and the receive operations on its receive
// thread; the clear operations may come from any thread.
class HidTransport : public AbstractTransport {
public:
    static constexpr uint8_t kOutputReportId = 0x06;
    static constexpr std::size_t kMaximumPacket = 2000;

    explicit HidTransport(int handle);

    bool parseTxDataToPacket(const std::vector<uint8_t>& frame, int mtu) override;
    bool parseRxDataToPacket(std::vector<uint8_t>& report) override;
    std::size_t getTxPacketQueueSize() override;
    std::size_t getRxPacketQueueSize() override;
    std::vector<uint8_t> getTxPacketFront() override;
    std::vector<uint8_t> getRxPacketFront() override;
    void popTxPacketFront() override;
    void popRxPacketFront() override;
    bool clearTxPacketQueue() override;
    bool clearRxPacketQueue() override;
    bool addTxPacketQueue(std::vector<uint8_t>& report) override;
    bool addRxPacketQueue(std::vector<uint8_t>& packet) override;

    std::deque<uint8_t>& getCorrespondingRxBuffer(uint8_t recipient);
    static uint16_t bytesToU16(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high * 256 + low); }

private:
    enum class Attempt { Taken, Dropped, Wait };

    Attempt takeHciEvent(std::deque<uint8_t>& buffer);
    Attempt takeAclPacket(std::deque<uint8_t>& buffer);
    Attempt takeRcpPacket(std::deque<uint8_t>& buffer);
    Attempt take(std::deque<uint8_t>& buffer, std::size_t total);

    std::map<uint8_t, std::deque<uint8_t>> mRxBuffers;
    uint8_t mCurrentRecipient = 0;
};

// printf-style formatting into a string of any length (log text only).
std::string StrFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace chipsdk
