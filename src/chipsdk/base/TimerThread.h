#pragma once

#include "chipsdk/base/SdkClock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace chipsdk {

// A periodic timer that runs its task on a thread of its own, with a fixed delay between the end of one run and
// the start of the next; the first run comes one period after startTimer. Its waits go through the SDK clock
// (the one in force when the timer is made, unless one is given), so a test's virtual clock drives it.
//
// Threads: setTimerTask and startTimer are called by the owner (never from the task); stopTimer, isRunning and
// the destructor from any thread, the task included. stopTimer ends the wait at once through a stop request
// instead of after the rest of the period. Called from the task itself, stopTimer only ends the loop (the task
// returns normally) instead of joining its own thread; the finished thread is joined by the next startTimer or
// by the destructor. Each start gets fresh loop state shared with its thread, so a timer may even be destroyed
// from inside its own task.
class TimerThread {
public:
    explicit TimerThread(int handle, std::shared_ptr<SdkClock> clock = nullptr);
    ~TimerThread();
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    void setTimerTask(const std::function<void()>& task);
    void startTimer(long long ms);
    void stopTimer();
    bool isRunning() const;
    // True on the timer's own thread (inside its task): the timer cannot be joined from there.
    bool isTimerThread() const;

private:
    struct LoopState {
        std::function<void()> task;
        std::shared_ptr<SdkClock> clock;
        std::unique_ptr<SdkClock::TickSource> ticks;
        std::stop_source stop;
    };

    static void waitingLoop(std::shared_ptr<LoopState> state, long long ms);
    void releaseFinishedThread();
    bool isRunningLocked() const;

    std::function<void()> task_;
    std::shared_ptr<SdkClock> clock_;
    std::shared_ptr<LoopState> state_;
    mutable std::mutex ownerLock_; // guards state_ and thread_ against concurrent stop and start
    std::thread thread_;
    [[maybe_unused]] int handle_; // the link this timer serves
};

} // namespace chipsdk
