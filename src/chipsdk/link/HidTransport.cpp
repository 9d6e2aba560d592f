#include "chipsdk/link/HidTransport.h"

#include "chipsdk/base/ByteUtility.h"

#include <cstdio>
#include <new>

namespace chipsdk {

HidTransport::HidTransport(int handle)
{
    mHandle = handle;
    mTag = ByteUtility::HandleTag("HidTransport", handle);
}

bool HidTransport::parseTxDataToPacket(const std::vector<uint8_t>& frame, int mtu)
{
    if (frame.empty() || mtu <= 0) return true;
    const std::size_t chunk = static_cast<std::size_t>(mtu);
    const uint8_t recipient = frame[0];
    for (std::size_t offset = 1; offset < frame.size(); offset += chunk) {
        const std::size_t count = std::min(chunk, frame.size() - offset);
        std::vector<uint8_t> report(chunk + 3, 0);
        report[0] = kOutputReportId;
        report[1] = static_cast<uint8_t>(count & 0xFF);
        report[2] = recipient;
        std::copy(frame.begin() + static_cast<std::ptrdiff_t>(offset),
                  frame.begin() + static_cast<std::ptrdiff_t>(offset + count), report.begin() + 3);
        addTxPacketQueue(report);
    }
    return true;
}

std::deque<uint8_t>& HidTransport::getCorrespondingRxBuffer(uint8_t recipient)
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    return mRxBuffers[recipient];
}

HidTransport::Attempt HidTransport::take(std::deque<uint8_t>& buffer, std::size_t total)
{
    if (buffer.size() < total) return Attempt::Wait;
    std::vector<uint8_t> packet(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
    addRxPacketQueue(packet);
    return Attempt::Taken;
}

HidTransport::Attempt HidTransport::takeHciEvent(std::deque<uint8_t>& buffer)
{
    const uint8_t eventCode = buffer[1];
    if (eventCode != 0x0E && eventCode != 0x0F && eventCode != 0xFF) return Attempt::Dropped;
    if (buffer.size() == 2) return Attempt::Wait;
    return take(buffer, static_cast<std::size_t>(buffer[2]) + 3);
}

HidTransport::Attempt HidTransport::takeAclPacket(std::deque<uint8_t>& buffer)
{
    if (buffer.size() > 2 && (buffer[1] != 0x00 || buffer[2] != 0x0F)) return Attempt::Dropped;
    if (buffer.size() <= 4) return Attempt::Wait;
    const std::size_t bodyLength = bytesToU16(buffer[4], buffer[3]);
    const std::size_t total = bodyLength + 5;
    if (total > kMaximumPacket || bodyLength == 0) return Attempt::Dropped;
    return take(buffer, total);
}

HidTransport::Attempt HidTransport::takeRcpPacket(std::deque<uint8_t>& buffer)
{
    if (buffer.size() <= 3) return Attempt::Wait;
    const std::size_t total = static_cast<std::size_t>(bytesToU16(buffer[3], buffer[2])) + 4;
    if (total > kMaximumPacket || total < 6) return Attempt::Dropped;
    return take(buffer, total);
}

bool HidTransport::parseRxDataToPacket(std::vector<uint8_t>& report)
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    // A report too short for its header, or whose length byte announces more bytes than it holds, is dropped:
    // its payload cannot be told from whatever follows it in memory.
    if (report.size() < 3) return false;
    const std::size_t payloadLength = report[1];
    if (payloadLength + 3 > report.size()) return false;
    mCurrentRecipient = report[2];
    std::deque<uint8_t>& buffer = getCorrespondingRxBuffer(mCurrentRecipient);
    buffer.insert(buffer.end(), report.begin() + 3, report.begin() + 3 + static_cast<std::ptrdiff_t>(payloadLength));

    bool delivered = false;
    while (buffer.size() >= 2) {
        Attempt attempt;
        switch (buffer.front()) {
            case 0x04:
                attempt = takeHciEvent(buffer);
                break;
            case 0x02:
                attempt = takeAclPacket(buffer);
                break;
            case 0x05:
            case 0x15:
            case 0x09:
                attempt = takeRcpPacket(buffer);
                break;
            default:
                buffer.pop_front(); // noise of no known kind: skip it and look at the next byte at once
                continue;
        }
        if (attempt == Attempt::Wait) break;
        if (attempt == Attempt::Taken) {
            delivered = true;
        } else {
            // A byte that starts a known kind but fails its header check is noise too: skip it and look
            // again at once, so that an answer behind it in the same report is delivered with this report and
            // noise never piles up in the buffer.
            buffer.pop_front();
        }
    }
    // The loop ends on fewer than two bytes or on a packet whose header checked out and that waits for its
    // announced length, which is at most kMaximumPacket: no buffer ever holds more than that.
    return delivered;
}

std::size_t HidTransport::getTxPacketQueueSize()
{
    std::lock_guard<std::mutex> guard(mTxLock);
    return mTxPacketQueue.size();
}

std::size_t HidTransport::getRxPacketQueueSize()
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    return mRxPacketQueue.size();
}

std::vector<uint8_t> HidTransport::getTxPacketFront()
{
    std::lock_guard<std::mutex> guard(mTxLock);
    return mTxPacketQueue.empty() ? std::vector<uint8_t>() : mTxPacketQueue.front();
}

std::vector<uint8_t> HidTransport::getRxPacketFront()
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    return mRxPacketQueue.empty() ? std::vector<uint8_t>() : mRxPacketQueue.front();
}

void HidTransport::popTxPacketFront()
{
    std::lock_guard<std::mutex> guard(mTxLock);
    if (!mTxPacketQueue.empty()) mTxPacketQueue.pop_front();
}

void HidTransport::popRxPacketFront()
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    if (!mRxPacketQueue.empty()) mRxPacketQueue.pop_front();
}

bool HidTransport::clearTxPacketQueue()
{
    std::lock_guard<std::mutex> guard(mTxLock);
    mTxPacketQueue.clear();
    return true;
}

bool HidTransport::clearRxPacketQueue()
{
    std::lock_guard<std::recursive_mutex> guard(mRxLock);
    mRxPacketQueue.clear();
    mRxBuffers.clear();
    return true;
}

bool HidTransport::addTxPacketQueue(std::vector<uint8_t>& report)
{
    try {
        std::lock_guard<std::mutex> guard(mTxLock);
        mTxPacketQueue.push_back(report);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool HidTransport::addRxPacketQueue(std::vector<uint8_t>& packet)
{
    try {
        std::lock_guard<std::recursive_mutex> guard(mRxLock);
        std::vector<uint8_t> entry;
        entry.reserve(packet.size() + 1);
        entry.push_back(mCurrentRecipient);
        entry.insert(entry.end(), packet.begin(), packet.end());
        mRxPacketQueue.push_back(std::move(entry));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::string StrFmt(const char* format, ...)
{
    static constexpr std::size_t kWorkingSize = 15360;
    std::string text(kWorkingSize, '\0');
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(copy);
        return {};
    }
    if (static_cast<std::size_t>(length) >= kWorkingSize) {
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, copy);
    }
    va_end(copy);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace chipsdk
