#include "support/sim/chip/VirtualTimeDriver.h"

#include "support/sim/chip/BoundedCall.h"

#include <chrono>
#include <thread>

namespace chipsim {

VirtualTimeDriver::VirtualTimeDriver(std::shared_ptr<chipsdk::VirtualSdkClock> clock,
                                     std::initializer_list<JobThread*> threads)
    : mClock(std::move(clock)), mThreads(threads)
{
}

VirtualTimeDriver::VirtualTimeDriver(std::shared_ptr<chipsdk::VirtualSdkClock> clock,
                                     std::initializer_list<JobThread*> threads, std::vector<QuietCheck> checks)
    : mClock(std::move(clock)), mThreads(threads), mChecks(std::move(checks))
{
}

void VirtualTimeDriver::settle()
{
    // The checks are not one snapshot: a job may start a timer and end between the busy-tick check and the check
    // of its thread, and a job on one thread may hand work to another thread already checked. The timer would
    // then be neither busy nor waiting when the next deadline is asked for, and a run would look finished. So a
    // pass checks the ticks on both sides of the threads, and two passes in a row must find everything quiet.
    auto quiet = [this] {
        if (mClock->hasBusyTicks()) return false;
        for (JobThread* thread : mThreads)
            if (!thread->isSettled(*mClock)) return false;
        for (const QuietCheck& check : mChecks)
            if (!check()) return false;
        return !mClock->hasBusyTicks();
    };
    const auto start = std::chrono::steady_clock::now();
    while (!(quiet() && quiet())) {
        if (std::chrono::steady_clock::now() - start >= kThreadWaitBound)
            endStuck("the virtual-time driver's wait for the threads to settle", kThreadWaitBound);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

bool VirtualTimeDriver::runUntil(const std::function<bool()>& done, Duration limit)
{
    const auto end = mClock->now() + limit;
    auto idleSince = std::chrono::steady_clock::now();
    for (;;) {
        settle();
        if (done()) return true;
        const auto next = mClock->nextDeadline();
        if (!next) {
            // Nothing is due, yet the run has not ended: what remains runs on real time (a link reopening on a
            // loaded machine), so look again until it does, or until it plainly never will.
            if (std::chrono::steady_clock::now() - idleSince >= kNothingDueBound) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (*next > end) return false;
        mClock->advance(*next - mClock->now());
        idleSince = std::chrono::steady_clock::now();
    }
}

void VirtualTimeDriver::advance(Duration delta)
{
    const auto end = mClock->now() + delta;
    for (;;) {
        settle();
        const auto next = mClock->nextDeadline();
        if (!next || *next > end) break;
        mClock->advance(*next - mClock->now());
    }
    mClock->advance(end - mClock->now());
    settle();
}

void VirtualTimeDriver::drain()
{
    for (int step = 0; step < 1000; ++step) {
        settle();
        bool idle = true;
        for (JobThread* thread : mThreads) idle = idle && thread->isIdle();
        if (idle) return;
        if (const auto next = mClock->nextDeadline()) mClock->advance(*next - mClock->now());
    }
}

} // namespace chipsim
