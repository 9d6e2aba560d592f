#pragma once

#include "platform/core/Clock.h"
#include "platform/core/SimTiming.h"

#include <memory>

namespace platform {

// The world's clock as the application sees it in a world of seeded timing (SimTiming): every call
// goes to the world's own clock, and what a worker thread does with it tells a late answer when to
// come. A timer a worker sets is the limit it waits with (the answer comes at its last moment); a
// pause lets the answer come at once.
//
// Threads: every member may be called from any thread, as the clock's.
class SimTimingClock final : public Clock {
public:
    SimTimingClock(std::shared_ptr<Clock> world, std::shared_ptr<SimTiming> timing);

    std::int64_t nowMs() override { return world_->nowMs(); }
    QDateTime currentDateTime() override { return world_->currentDateTime(); }
    std::int64_t currentMSecsSinceEpoch() override { return world_->currentMSecsSinceEpoch(); }
    void sleepMs(std::int64_t delayMs) override;
    TimerId schedule(std::int64_t delayMs, std::function<void()> callback) override;
    void cancel(TimerId id) override { world_->cancel(id); }

private:
    const std::shared_ptr<Clock> world_;
    const std::shared_ptr<SimTiming> timing_;
};

} // namespace platform
