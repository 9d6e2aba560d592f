#include "chipsdk/base/SdkClock.h"

#include "chipsdk/base/SteadySdkClock.h"

#include <mutex>

namespace chipsdk {

namespace {

struct SlotGuard {
    std::mutex mutex;
    std::shared_ptr<SdkClock> clock = std::make_shared<SteadySdkClock>();
};

SlotGuard& slot()
{
    static SlotGuard instance;
    return instance;
}

} // namespace

std::shared_ptr<SdkClock> SdkClock::current()
{
    SlotGuard& current = slot();
    std::lock_guard<std::mutex> guard(current.mutex);
    return current.clock;
}

std::shared_ptr<SdkClock> SdkClock::install(std::shared_ptr<SdkClock> clock)
{
    if (!clock) clock = std::make_shared<SteadySdkClock>();
    SlotGuard& current = slot();
    std::lock_guard<std::mutex> guard(current.mutex);
    current.clock.swap(clock);
    return clock;
}

} // namespace chipsdk
