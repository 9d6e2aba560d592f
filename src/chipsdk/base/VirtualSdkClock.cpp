#include "chipsdk/base/VirtualSdkClock.h"

#include <algorithm>

namespace chipsdk {

namespace {

// The tick a thread is running, so that a pause inside it (sleepUntil) ends the tick's busy time while it waits.
struct RunningTick {
    const void* clock = nullptr;
    bool* busy = nullptr;
};
thread_local RunningTick tRunningTick;

} // namespace

// A timer's waits. It is busy from its making until its first wait (its thread is still starting), and again
// from each due tick until the tick is done: advance() waits for it meanwhile.
class VirtualSdkClock::VirtualTickSource final : public SdkClock::TickSource {
public:
    explicit VirtualTickSource(std::shared_ptr<VirtualSdkClock> clock) : mClock(std::move(clock))
    {
        std::lock_guard<std::mutex> guard(mClock->mMutex);
        mBusy = true;
        ++mClock->mBusy;
    }
    ~VirtualTickSource() override { tickDone(); }

    bool waitForTick(TimePoint deadline, std::stop_token stop) override
    {
        tRunningTick = {};
        const bool due = mClock->wait(deadline, stop, &mBusy);
        if (due) tRunningTick = {mClock.get(), &mBusy};
        return due;
    }
    void tickDone() override
    {
        if (tRunningTick.busy == &mBusy) tRunningTick = {};
        std::lock_guard<std::mutex> guard(mClock->mMutex);
        mClock->endBusy(mBusy);
    }

private:
    std::shared_ptr<VirtualSdkClock> mClock;
    bool mBusy = false; // guarded by the clock's mutex
};

SdkClock::TimePoint VirtualSdkClock::now()
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mNow;
}

bool VirtualSdkClock::sleepUntil(TimePoint deadline, std::stop_token stop)
{
    // Inside a tick of this clock the pause counts as the tick's wait: busy again once it is due.
    bool* tickBusy = tRunningTick.clock == this ? tRunningTick.busy : nullptr;
    return wait(deadline, stop, tickBusy);
}

std::unique_ptr<SdkClock::TickSource> VirtualSdkClock::makeTickSource()
{
    return std::make_unique<VirtualTickSource>(shared_from_this());
}

void VirtualSdkClock::endBusy(bool& tickBusy)
{
    if (!tickBusy) return;
    tickBusy = false;
    --mBusy;
    mChanged.notify_all();
}

bool VirtualSdkClock::wait(TimePoint deadline, const std::stop_token& stop, bool* tickBusy)
{
    // Made before the lock is taken and destroyed after it is released: a stop request runs the callback, which
    // takes the lock, and the callback's destructor waits for a callback running on another thread.
    std::stop_callback wakeOnStop(stop, [this] {
        std::lock_guard<std::mutex> guard(mMutex);
        mChanged.notify_all();
    });
    std::unique_lock<std::mutex> lock(mMutex);
    if (tickBusy != nullptr) endBusy(*tickBusy);
    const uint64_t waiter = ++mNextWaiter;
    mWaiters.emplace(waiter, Waiter{deadline, std::this_thread::get_id()});
    mChanged.notify_all();
    mChanged.wait(lock, [&] { return mNow >= deadline || stop.stop_requested(); });
    mWaiters.erase(waiter);
    const bool due = !stop.stop_requested();
    if (due && tickBusy != nullptr) {
        *tickBusy = true;
        ++mBusy;
    }
    mChanged.notify_all();
    return due;
}

void VirtualSdkClock::advance(Duration delta)
{
    std::unique_lock<std::mutex> lock(mMutex);
    const TimePoint target = mNow + std::max(delta, Duration::zero());
    for (;;) {
        mChanged.wait(lock, [&] { return mBusy == 0; });
        bool found = false;
        TimePoint next = target;
        for (const auto& [id, waiter] : mWaiters) {
            if (waiter.deadline <= target && (!found || waiter.deadline < next)) {
                next = waiter.deadline;
                found = true;
            }
        }
        if (!found) {
            mNow = target;
            mChanged.notify_all();
            return;
        }
        mNow = std::max(mNow, next);
        mChanged.notify_all();
        // Every thread due now leaves its wait (a timer among them turning busy) before the next step.
        mChanged.wait(lock, [&] {
            return std::none_of(mWaiters.begin(), mWaiters.end(),
                                [&](const auto& entry) { return entry.second.deadline <= mNow; });
        });
    }
}

SdkClock::Duration VirtualSdkClock::elapsed()
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mNow - TimePoint{};
}

std::size_t VirtualSdkClock::waitingThreads()
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mWaiters.size();
}

std::optional<SdkClock::TimePoint> VirtualSdkClock::nextDeadline()
{
    std::lock_guard<std::mutex> guard(mMutex);
    std::optional<TimePoint> next;
    for (const auto& [id, waiter] : mWaiters)
        if (!next || waiter.deadline < *next) next = waiter.deadline;
    return next;
}

bool VirtualSdkClock::hasBusyTicks()
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mBusy > 0;
}

bool VirtualSdkClock::isWaiting(std::thread::id thread)
{
    std::lock_guard<std::mutex> guard(mMutex);
    return std::any_of(mWaiters.begin(), mWaiters.end(), [&](const auto& entry) {
        return entry.second.thread == thread && entry.second.deadline > mNow;
    });
}

} // namespace chipsdk
