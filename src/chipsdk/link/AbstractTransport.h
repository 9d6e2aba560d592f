#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

class AbstractHost;

// Cuts outgoing frames into reports and reassembles incoming reports into packets, with a transmit queue of
// reports for the host's transmit thread and a receive queue of packets for its receive thread.
class AbstractTransport {
public:
    // The transport kinds the host can be given; only HID has an implementation.
    enum Type : int32_t { HID = 5 };

    virtual ~AbstractTransport() = default;

    virtual bool parseTxDataToPacket(const std::vector<uint8_t>& frame, int mtu) = 0;
    virtual bool parseRxDataToPacket(std::vector<uint8_t>& report) = 0;
    virtual std::size_t getTxPacketQueueSize() = 0;
    virtual std::size_t getRxPacketQueueSize() = 0;
    virtual std::vector<uint8_t> getTxPacketFront() = 0;
    virtual std::vector<uint8_t> getRxPacketFront() = 0;
    virtual void popTxPacketFront() = 0;
    virtual void popRxPacketFront() = 0;
    virtual bool clearTxPacketQueue() = 0;
    virtual bool clearRxPacketQueue() = 0;
    virtual bool addTxPacketQueue(std::vector<uint8_t>& report) = 0;
    virtual bool addRxPacketQueue(std::vector<uint8_t>& packet) = 0;

    void set_host(AbstractHost* host) { mHost = host; }

protected:
    std::string mTag;
    std::mutex mTxLock;
    std::recursive_mutex mRxLock;
    std::deque<std::vector<uint8_t>> mTxPacketQueue;
    std::deque<std::vector<uint8_t>> mRxPacketQueue;
    AbstractHost* mHost = nullptr;
    int mHandle = 0;
};

} // namespace chipsdk
