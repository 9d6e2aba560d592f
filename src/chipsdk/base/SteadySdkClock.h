#pragma once

#include "chipsdk/base/SdkClock.h"

namespace chipsdk {

// The SDK's clock in production: std::chrono::steady_clock, and waits that a stop request ends at once.
//
// Threads: stateless; every member may be called from any thread.
class SteadySdkClock final : public SdkClock {
public:
    TimePoint now() override;
    bool sleepUntil(TimePoint deadline, std::stop_token stop = {}) override;
    std::unique_ptr<TickSource> makeTickSource() override;
};

} // namespace chipsdk
