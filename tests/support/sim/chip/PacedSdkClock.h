#pragma once

#include "chipsdk/base/SdkClock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>

namespace chipsim {

// The chip SDK's clock in a simulated world whose clock runs faster than the host's: the SDK's
// waits follow the world's time, but never faster than `pace` times the host's time, and never
// ahead of the world.
//
// Why the bound: the SDK's response limits run on this clock, while its link does not (its send
// and receive threads, the HID poll cycle and the simulated chip's answers all take host time). A
// world moved twenty or thirty times faster than the host would spend a command's whole budget
// (four sends of two seconds each) in a third of a second of host time, and an ordinary stall of
// the SDK's threads on a loaded machine would fail a healthy chip, which no machine does: there
// the limits and the link share one clock. With the bound a limit takes at least its length over
// `pace` of host time. Time the bound held back is caught up while the world stands still (a
// machine's clock goes on while its main loop is late).
//
//   auto clock = std::make_shared<PacedSdkClock>([world] { return world->nowMs(); }, 10);
//   chipsdk::ScopedSdkClock inForce(clock);
//
// After release() the clock follows host time alone from where it stands: the world's clock is
// moved no more, and the SDK's pauses under way as it closes end as on the steady clock.
//
// Threads: every member may be called from any thread; the time sources are called under the
// clock's lock, so they must not call back into it.
class PacedSdkClock final : public chipsdk::SdkClock {
public:
    using MillisecondsSource = std::function<std::int64_t()>;

    // `worldMs` and `hostMs` tell the world's and the host's time in milliseconds (`hostMs` null:
    // the steady clock). The clock starts where the world's clock stands.
    PacedSdkClock(MillisecondsSource worldMs, std::int64_t pace, MillisecondsSource hostMs = nullptr);

    TimePoint now() override;
    // Waits at least the host time the pace needs before the deadline can come; a stop ends it at once.
    bool sleepUntil(TimePoint deadline, std::stop_token stop) override;
    std::unique_ptr<TickSource> makeTickSource() override;

    void release();

private:
    class Ticks;

    std::int64_t nowMs();

    const MillisecondsSource mWorldMs;
    const MillisecondsSource mHostMs;
    const std::int64_t mPace;
    std::mutex mLock;
    std::int64_t mSdkMs = 0;      // guarded by mLock, as the two below
    std::int64_t mLastHostMs = 0; // the host's time when mSdkMs was last moved
    bool mReleased = false;
    std::condition_variable_any mWake; // the release, and the stop of a sleep
};

} // namespace chipsim
