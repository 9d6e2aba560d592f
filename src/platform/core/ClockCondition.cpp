#include "platform/core/ClockCondition.h"

#include <algorithm>

namespace platform {

void ClockCondition::notify_all()
{
    {
        std::lock_guard guard(waitersMutex_);
        for (const auto& [clock, id] : waiters_) clock->endWait(id);
        waiters_.clear();
    }
    condition_.notify_all();
}

void ClockCondition::wait(std::unique_lock<std::mutex>& lock)
{
    condition_.wait(lock);
}

void ClockCondition::waitOnClock(std::unique_lock<std::mutex>& lock, Clock& clock, std::int64_t wakeAtMs)
{
    // Begun under `lock`, which a notifier that changed what this waits for has held: a notification
    // after this point finds the entry, one before it was seen by the caller's look at its state.
    const Clock::WaitId id = clock.beginWait(wakeAtMs);
    if (id == 0) { // a clock that keeps no count
        condition_.wait(lock);
        return;
    }
    const std::pair<Clock*, Clock::WaitId> entry(&clock, id);
    {
        std::lock_guard guard(waitersMutex_);
        waiters_.push_back(entry);
    }
    condition_.wait(lock);
    {
        std::lock_guard guard(waitersMutex_);
        std::erase(waiters_, entry);
    }
    // A spurious wake-up ends the wait too; after a notification this does nothing.
    clock.endWait(id);
}

} // namespace platform
