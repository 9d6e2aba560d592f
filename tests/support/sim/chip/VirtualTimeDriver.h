#pragma once

#include "chipsdk/base/VirtualSdkClock.h"
#include "support/sim/chip/JobThread.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace chipsim {

// Drives SDK code on a virtual clock: lets everything that can happen now happen (no timer starting or ticking,
// the given job threads idle or waiting for time), then moves the clock to the next deadline anyone waits for, and
// again, until a condition holds. Events therefore happen in time order, and every protocol wait runs at its real
// value in no real time.
//
// Work on threads that are no job threads (the SDK's real HID host, a receive thread of the code under test) is
// taken into account through quiet checks: each tells whether its part has nothing more to do until time moves.
// A check is asked repeatedly and from the test thread only; it must keep answering true while nothing changes.
//
// Threads: used by one test thread; the job threads and timers run on their own.
class VirtualTimeDriver {
public:
    using Duration = chipsdk::SdkClock::Duration;
    using QuietCheck = std::function<bool()>;

    VirtualTimeDriver(std::shared_ptr<chipsdk::VirtualSdkClock> clock, std::initializer_list<JobThread*> threads);
    VirtualTimeDriver(std::shared_ptr<chipsdk::VirtualSdkClock> clock, std::initializer_list<JobThread*> threads,
                      std::vector<QuietCheck> checks);

    // Waits (in real time, briefly) until nothing more happens without time moving. A thread still
    // busy after kThreadWaitBound (blocked for ever) ends the program with a message instead.
    void settle();
    // Moves from deadline to deadline until `done` holds; false once `limit` of virtual time has passed, or when
    // nothing has been due for kNothingDueBound of real time.
    bool runUntil(const std::function<bool()>& done, Duration limit);
    // Moves time by `delta`, stopping at every deadline on the way.
    void advance(Duration delta);
    // Lets every pause in progress end until the threads are idle (before the objects they use go away).
    void drain();

    static constexpr std::chrono::seconds kNothingDueBound{20};

private:
    std::shared_ptr<chipsdk::VirtualSdkClock> mClock;
    std::vector<JobThread*> mThreads;
    std::vector<QuietCheck> mChecks;
};

} // namespace chipsim
