#include "platform/core/SimTimingClock.h"

#include "platform/core/DispatchQueue.h"

namespace platform {

SimTimingClock::SimTimingClock(std::shared_ptr<Clock> world, std::shared_ptr<SimTiming> timing)
    : world_(std::move(world)), timing_(std::move(timing))
{
}

void SimTimingClock::sleepMs(std::int64_t delayMs)
{
    // The device answers while its worker pauses.
    timing_->releaseHeldReplies();
    world_->sleepMs(delayMs);
}

Clock::TimerId SimTimingClock::schedule(std::int64_t delayMs, std::function<void()> callback)
{
    // The main thread's timers are the pages' and the engine's watches, not a worker's wait.
    if (!DispatchQueue::main().isCurrent()) {
        timing_->limitSet(delayMs);
    }
    return world_->schedule(delayMs, std::move(callback));
}

} // namespace platform
