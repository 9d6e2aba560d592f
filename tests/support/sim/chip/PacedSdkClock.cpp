#include "support/sim/chip/PacedSdkClock.h"

#include <algorithm>
#include <chrono>
#include <thread>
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
    while (!stop.stop_requested()) {
        if (now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    std::lock_guard<std::mutex> guard(mLock);
    mReleased = true;
}

} // namespace chipsim
