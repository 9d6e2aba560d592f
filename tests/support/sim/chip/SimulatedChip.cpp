/*
 * Plays the chip's end of the HID link in memory. Reports written by the host gather in one buffer
 * per recipient; complete frames are cut from it, recorded and passed to the frame handler, and
 * the packets it queues wait as input reports until the host's reads take them one by one. The
 * state shared between the host's threads and the test is guarded by mLock. A change that a wait
 * can depend on is followed by a notify on mChanged. The handler runs with the lock released,
 * because queueResponse takes the same non-recursive mutex.
 */
#include "support/sim/chip/SimulatedChip.h"

#include <algorithm>
#include <cstring>

namespace chipsim {

void SimulatedChip::setFrameHandler(FrameHandler handler)
{
    std::lock_guard<std::mutex> guard(mLock);
    mHandler = std::move(handler);
}

void SimulatedChip::queueResponse(const Frame& packetWithRecipient)
{
    if (packetWithRecipient.empty()) return;
    const uint8_t recipient = packetWithRecipient[0];
    {
        std::lock_guard<std::mutex> guard(mLock);
        // Offset 0 is the recipient, so the chip's bytes start at 1. 130 of them become three
        // reports of 61, 61 and 8 bytes, each repeating the recipient; a packet of the recipient
        // alone queues nothing.
        for (std::size_t offset = 1; offset < packetWithRecipient.size(); offset += kMaximumInputPayload) {
            const std::size_t count = std::min(kMaximumInputPayload, packetWithRecipient.size() - offset);
            std::vector<uint8_t> report{kInputReportId, static_cast<uint8_t>(count), recipient};
            report.insert(report.end(), packetWithRecipient.begin() + static_cast<std::ptrdiff_t>(offset),
                          packetWithRecipient.begin() + static_cast<std::ptrdiff_t>(offset + count));
            // All parts of a packet are pushed under one lock, so reports queued by another thread
            // cannot land between them.
            mInputReports.push_back(std::move(report));
        }
    }
    mChanged.notify_all();
}

void SimulatedChip::queueInputReport(const std::vector<uint8_t>& report)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mInputReports.push_back(report);
    }
    mChanged.notify_all();
}

// A new call replaces what is left of an earlier one, and a count of 0 ends the failures.
void SimulatedChip::failWrites(int result, int count)
{
    std::lock_guard<std::mutex> guard(mLock);
    mWriteFailure = result;
    mWriteFailuresLeft = count;
}

void SimulatedChip::failReads(int result, int count)
{
    std::lock_guard<std::mutex> guard(mLock);
    mReadFailure = result;
    mReadFailuresLeft = count;
}

std::vector<SimulatedChip::Frame> SimulatedChip::receivedFrames() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mReceivedFrames;
}

std::vector<std::vector<uint8_t>> SimulatedChip::outputReports() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mOutputReports;
}

std::size_t SimulatedChip::pendingInputReports() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mInputReports.size();
}

int SimulatedChip::readRequests() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mReadRequests;
}

SimulatedChip::Traffic SimulatedChip::traffic() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return {mReceivedFrames.size(), mOutputReports.size(), mInputReports.size(), mReadRequests};
}

void SimulatedChip::waitForFrames(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(mLock);
    // The count is a total since construction, not since the call, so a number already reached
    // returns at once. There is no timeout.
    mChanged.wait(lock, [&] { return mReceivedFrames.size() >= count; });
}

void SimulatedChip::waitForOutputReports(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [&] { return mOutputReports.size() >= count; });
}

void SimulatedChip::waitUntilDrained() const
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [&] { return mInputReports.empty(); });
}

void SimulatedChip::waitUntilAnswersTaken(std::size_t frames) const
{
    std::unique_lock<std::mutex> lock(mLock);
    // Received frames are not enough here: a frame is recorded before its handler runs, when the
    // queue may be empty simply because the answer is not in it yet.
    mChanged.wait(lock, [&] { return mHandledFrames >= frames && mInputReports.empty(); });
    // The host reads, then hands what it read on before it reads again: its next read shows that the
    // last answer has been dealt with.
    const int taken = mReadRequests;
    // The lock is held from the empty queue to the snapshot, so the read that took the last answer
    // is already counted and only a later one ends the wait.
    mChanged.wait(lock, [&] { return mReadRequests > taken; });
}

// Needs mLock held. An incomplete frame stays in the recipient's buffer until later reports bring
// the rest.
void SimulatedChip::cutFrames(uint8_t recipient, std::vector<Frame>& complete)
{
    std::deque<uint8_t>& buffer = mReassembly[recipient];
    while (buffer.size() >= 4) {
        if (buffer[0] != 0x05 && buffer[0] != 0x15) {
            buffer.pop_front(); // not the start of a request: the chip resynchronises on the next byte
            continue;
        }
        // The length field counts what follows the four header bytes: 05 5A 03 00 announces 3
        // more, so the frame is 7 bytes long.
        const std::size_t total = static_cast<std::size_t>(buffer[2] | (buffer[3] << 8)) + 4;
        if (buffer.size() < total) return;
        Frame frame{recipient};
        frame.insert(frame.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(total));
        mReceivedFrames.push_back(frame);
        complete.push_back(std::move(frame));
    }
}

int SimulatedChip::onOutputReport(const uint8_t* data, std::size_t length)
{
    std::vector<Frame> complete;
    FrameHandler handler;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mWriteFailuresLeft > 0) {
            --mWriteFailuresLeft;
            // A failed write returns before anything is recorded or buffered, so the waits and
            // counts do not see it.
            return mWriteFailure;
        }
        mOutputReports.emplace_back(data, data + length);
        if (length >= 3 && data[0] == kOutputReportId) {
            // The report's own count is capped by the bytes present: in a 62-byte report a count
            // of 200 takes 59.
            const std::size_t count = std::min<std::size_t>(data[1], length - 3);
            std::deque<uint8_t>& buffer = mReassembly[data[2]];
            buffer.insert(buffer.end(), data + 3, data + 3 + count);
            cutFrames(data[2], complete);
        }
        // The copy lets setFrameHandler swap the handler while this one runs unlocked.
        handler = mHandler;
    }
    mChanged.notify_all();
    if (handler) {
        for (const Frame& frame : complete) handler(*this, frame);
    }
    if (!complete.empty()) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            // Counted after the handler has returned for all frames of this report, so their
            // answers are queued by then. Without a handler the frames count as well.
            mHandledFrames += complete.size();
        }
        mChanged.notify_all();
    }
    return static_cast<int>(length);
}

int SimulatedChip::onGetInputReport(uint8_t* buffer, std::size_t length)
{
    int result = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        ++mReadRequests;
        // A failed read counts as a request but leaves the queue alone, so the next good read
        // still gets the report.
        if (mReadFailuresLeft > 0) {
            --mReadFailuresLeft;
            result = mReadFailure;
        } else if (mInputReports.empty()) {
            // Nothing to say: an empty report 0x09 with length 0.
            const uint8_t empty[3] = {kInputReportId, 0, 0};
            const std::size_t count = std::min<std::size_t>(3, length);
            std::memcpy(buffer, empty, count);
            result = static_cast<int>(count);
        } else {
            const std::vector<uint8_t>& report = mInputReports.front();
            const std::size_t count = std::min(report.size(), length);
            std::memcpy(buffer, report.data(), count);
            mInputReports.pop_front();
            result = static_cast<int>(count);
        }
    }
    // Waiters follow the host's reads too (waitUntilAnswersTaken).
    mChanged.notify_all();
    return result;
}

SimulatedChip::Frame SimulatedChip::rcpFrame(uint8_t type, uint16_t rcpId, const std::vector<uint8_t>& payload,
                                             uint8_t start)
{
    // The length covers the two id bytes too: a payload of 3 gives 05 00 and a frame of 9 bytes.
    const std::size_t length = payload.size() + 2;
    Frame frame{start,
                type,
                static_cast<uint8_t>(length & 0xFF),
                static_cast<uint8_t>((length >> 8) & 0xFF),
                static_cast<uint8_t>(rcpId & 0xFF),
                static_cast<uint8_t>(rcpId >> 8)};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

} // namespace chipsim
