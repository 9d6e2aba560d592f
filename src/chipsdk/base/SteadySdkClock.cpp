#include "chipsdk/base/SteadySdkClock.h"

#include <condition_variable>
#include <mutex>

namespace chipsdk {

namespace {

bool waitUntilOrStopped(SdkClock::TimePoint deadline, const std::stop_token& stop)
{
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock<std::mutex> lock(mutex);
    // Only a stop request ends the wait before the deadline; spurious wake-ups go back to waiting.
    wake.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

// Holds nothing of the clock: it may outlive it.
class SteadyTickSource final : public SdkClock::TickSource {
public:
    bool waitForTick(SdkClock::TimePoint deadline, std::stop_token stop) override
    {
        return waitUntilOrStopped(deadline, stop);
    }
    void tickDone() override {}
};

} // namespace

SdkClock::TimePoint SteadySdkClock::now()
{
    return std::chrono::steady_clock::now();
}

bool SteadySdkClock::sleepUntil(TimePoint deadline, std::stop_token stop)
{
    return waitUntilOrStopped(deadline, stop);
}

std::unique_ptr<SdkClock::TickSource> SteadySdkClock::makeTickSource()
{
    return std::make_unique<SteadyTickSource>();
}

} // namespace chipsdk
