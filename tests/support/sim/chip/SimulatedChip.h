#pragma once

#include "chipsdk/link/FakeHidBackend.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace chipsim {

// The link side of a simulated Marlo chip, plugged into a chipsdk::FakeHidBackend.
//
// Host to chip: output reports 0x06 ([0x06][n][recipient][n frame bytes][padding], 62 bytes) are collected per
// recipient byte and cut into RCP frames by their own header ([start][type][length LE16][id LE16][payload]).
// Each complete frame is recorded (recipient byte first) and handed to the frame handler, where the protocol
// responders of later layers answer it.
// Chip to host: answers are queued as input reports 0x09 ([0x09][n][recipient][n payload bytes], at most 61 per
// report) and handed out one per get-report request; with nothing queued a request gets an empty report
// (length byte 0), as the chip does.
//
// Failure injection: the next writes or reads can fail with a chosen hidapi result.
//
// Thread-safe: the host's receive and transmit threads call in concurrently with the test thread.
class SimulatedChip : public chipsdk::FakeHidPeer {
public:
    using Frame = std::vector<uint8_t>;
    // Called without the chip's lock held, on the host's transmit thread; may call queueResponse.
    using FrameHandler = std::function<void(SimulatedChip& chip, const Frame& frame)>;

    static constexpr uint8_t kOutputReportId = 0x06;
    static constexpr uint8_t kInputReportId = 0x09;
    static constexpr std::size_t kMaximumInputPayload = 61;

    void setFrameHandler(FrameHandler handler);

    // Queues a packet (recipient byte first, then the chip's bytes) as input reports of at most 61 payload bytes.
    void queueResponse(const Frame& packetWithRecipient);
    // Queues one raw input report exactly as given (the test shapes it, malformed ones included).
    void queueInputReport(const std::vector<uint8_t>& report);

    // The next `count` writes return `result` (a negative hidapi result) without reaching the chip.
    void failWrites(int result, int count);
    // The next `count` get-report requests return `result`.
    void failReads(int result, int count);

    std::vector<Frame> receivedFrames() const;
    std::vector<std::vector<uint8_t>> outputReports() const;
    std::size_t pendingInputReports() const;
    int readRequests() const;
    // The counts above in one snapshot (for a test that watches the link for traffic without copying it).
    struct Traffic {
        std::size_t frames = 0;
        std::size_t outputReports = 0;
        std::size_t pendingInputReports = 0;
        int readRequests = 0;
    };
    Traffic traffic() const;
    // Blocks until at least `count` frames have been received.
    void waitForFrames(std::size_t count) const;
    // Blocks until at least `count` output reports have been taken.
    void waitForOutputReports(std::size_t count) const;
    // Blocks until every queued input report has been read by the host.
    void waitUntilDrained() const;
    // Blocks until the first `frames` frames have been answered (their handler has run), every answer has been
    // read by the host and the host has dealt with the last of them (it has asked for a report again since).
    void waitUntilAnswersTaken(std::size_t frames) const;

    int onOutputReport(const uint8_t* data, std::size_t length) override;
    int onGetInputReport(uint8_t* buffer, std::size_t length) override;

    // An RCP frame: [start][type][length LE16 = 2 + payload][id LE16][payload].
    static Frame rcpFrame(uint8_t type, uint16_t rcpId, const std::vector<uint8_t>& payload, uint8_t start = 0x05);

private:
    void cutFrames(uint8_t recipient, std::vector<Frame>& complete);

    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    FrameHandler mHandler;
    std::map<uint8_t, std::deque<uint8_t>> mReassembly;
    std::deque<std::vector<uint8_t>> mInputReports;
    std::vector<Frame> mReceivedFrames;
    std::size_t mHandledFrames = 0;
    std::vector<std::vector<uint8_t>> mOutputReports;
    int mWriteFailure = 0;
    int mWriteFailuresLeft = 0;
    int mReadFailure = 0;
    int mReadFailuresLeft = 0;
    int mReadRequests = 0;
};

} // namespace chipsim
