/*
 * Runs the engine inside each accepted write, on the writing thread, and queues the reports it
 * returns, so a reply is already waiting when the write returns. Reads drain that queue from the
 * front, one report per call. One mutex guards the queue, the write log and the refusal counters;
 * the gone flag is atomic and is checked without it.
 */
#include "support/sim/tonewell/ZlbLoopbackHandle.h"

#include <algorithm>
#include <cstring>

namespace sim {

ZlbLoopbackHandle::ZlbLoopbackHandle(std::shared_ptr<ZlbBootLoaderEngine> engine,
                                     std::function<void(std::int64_t)> sleep)
    : engine_(std::move(engine)), sleep_(std::move(sleep))
{
}

int ZlbLoopbackHandle::write(const std::uint8_t* report, std::size_t length)
{
    if (gone_.load() || report == nullptr || length == 0) {
        return kFailed;
    }
    {
        std::lock_guard lock(mutex_);
        if (refuseWrites_ > 0) {
            --refuseWrites_;
            ++refused_;
            return kFailed;
        }
        written_.emplace_back(report, report + length);
    }
    // Runs with mutex_ released: the engine calls its request hook on this thread, and a hook that
    // called written() or refuseWrites() would otherwise deadlock.
    ZlbBootLoaderEngine::Output output = engine_->receive(report, length);
    {
        std::lock_guard lock(mutex_);
        for (ZlbBootLoaderEngine::Report& reply : output.reports) {
            inbox_.push_back(std::move(reply));
        }
    }
    if (output.leaves) {
        gone_.store(true);
    }
    return static_cast<int>(length);
}

int ZlbLoopbackHandle::readTimeout(std::uint8_t* buffer, std::size_t capacity, int timeoutMs)
{
    auto take = [&]() -> int {
        std::lock_guard lock(mutex_);
        if (inbox_.empty()) {
            return 0;
        }
        const ZlbBootLoaderEngine::Report report = std::move(inbox_.front());
        inbox_.pop_front();
        // A longer report is cut to the buffer and its tail is lost: 64 bytes read into 32 leave
        // nothing over for the next call.
        const std::size_t length = std::min(capacity, report.size());
        std::memcpy(buffer, report.data(), length);
        return static_cast<int>(length);
    };
    if (gone_.load() || buffer == nullptr || capacity == 0) {
        return kFailed;
    }
    if (const int got = take(); got > 0) {
        return got;
    }
    // One sleep spends the whole time-out; the gone flag and the queue are then looked at again,
    // since either may have changed meanwhile.
    sleep_(timeoutMs);
    return gone_.load() ? kFailed : take();
}

void ZlbLoopbackHandle::refuseWrites(int count)
{
    std::lock_guard lock(mutex_);
    refuseWrites_ = count;
}

void ZlbLoopbackHandle::queueInputReport(ZlbBootLoaderEngine::Report report)
{
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(report));
}

std::vector<ZlbBootLoaderEngine::Report> ZlbLoopbackHandle::written() const
{
    std::lock_guard lock(mutex_);
    return written_;
}

int ZlbLoopbackHandle::refusedWrites() const
{
    std::lock_guard lock(mutex_);
    return refused_;
}

} // namespace sim
