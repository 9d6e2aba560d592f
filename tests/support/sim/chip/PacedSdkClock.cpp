#include "support/sim/chip/PacedSdkClock.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace chipsim {

namespace {

std::int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class PacedSdkClock::Ticks final : public TickSource {
public:
    explicit Ticks(PacedSdkClock& clock) : mClock(clock) {}
    bool waitForTick(TimePoint deadline, std::stop_token stop) override
    {
        return mClock.sleepUntil(deadline, std::move(stop));
    }
    void tickDone() override {}

private:
    PacedSdkClock& mClock;
};

PacedSdkClock::PacedSdkClock(MillisecondsSource worldMs, std::int64_t pace, MillisecondsSource hostMs)
    : mWorldMs(std::move(worldMs)),
      mHostMs(hostMs ? std::move(hostMs) : MillisecondsSource(steadyMs)),
      mPace(std::max<std::int64_t>(1, pace)),
      mSdkMs(mWorldMs()),
      mLastHostMs(mHostMs())
{
}

std::int64_t PacedSdkClock::nowMs()
{
    std::lock_guard<std::mutex> guard(mLock);
    const std::int64_t hostMs = mHostMs();
    const std::int64_t hostPassed = std::max<std::int64_t>(0, hostMs - mLastHostMs);
    mLastHostMs = std::max(mLastHostMs, hostMs);
    if (mReleased) {
        mSdkMs += hostPassed;
    } else {
        mSdkMs = std::max(mSdkMs, std::min(mWorldMs(), mSdkMs + hostPassed * mPace));
    }
    return mSdkMs;
}

chipsdk::SdkClock::TimePoint PacedSdkClock::now()
{
    return TimePoint(std::chrono::milliseconds(nowMs()));
}

bool PacedSdkClock::sleepUntil(TimePoint deadline, std::stop_token stop)
{
    const std::int64_t deadlineMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline.time_since_epoch()).count();
    while (!stop.stop_requested()) {
        const std::int64_t remainingMs = deadlineMs - nowMs();
        if (remainingMs <= 0) return true;
        // The clock cannot reach the deadline before the pace lets it (after the release: before
        // the host's time has passed it), so the wait is at least that long. A stop or the
        // release ends it at once; the world's clock tells no one when it moves, so the deadline
        // is looked at again after that time.
        std::unique_lock<std::mutex> lock(mLock);
        const std::int64_t hostNeededMs = mReleased ? remainingMs : (remainingMs + mPace - 1) / mPace;
        const bool released = mReleased;
        (void)mWake.wait_for(lock, stop, std::chrono::milliseconds(hostNeededMs),
                             [&] { return mReleased != released; });
    }
    return false;
}

std::unique_ptr<chipsdk::SdkClock::TickSource> PacedSdkClock::makeTickSource()
{
    return std::make_unique<Ticks>(*this);
}

void PacedSdkClock::release()
{
    nowMs(); // what the world moved until now still counts
    {
        std::lock_guard<std::mutex> guard(mLock);
        mReleased = true;
    }
    mWake.notify_all();
}

} // namespace chipsim
