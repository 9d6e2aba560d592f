#include "chipsdk/base/TimerThread.h"

#include <cassert>
#include <chrono>
#include <utility>

namespace chipsdk {

TimerThread::TimerThread(int handle, std::shared_ptr<SdkClock> clock)
    : clock_(clock ? std::move(clock) : SdkClock::current()), handle_(handle)
{
}

TimerThread::~TimerThread()
{
    stopTimer();
    std::lock_guard<std::mutex> guard(ownerLock_);
    releaseFinishedThread();
}

void TimerThread::setTimerTask(const std::function<void()>& task)
{
    std::lock_guard<std::mutex> guard(ownerLock_);
    assert(thread_.get_id() != std::this_thread::get_id());
    assert(!isRunningLocked());
    task_ = task;
}

void TimerThread::startTimer(long long ms)
{
    std::unique_lock<std::mutex> guard(ownerLock_);
    assert(task_);
    assert(!isRunningLocked());
    if (!task_ || isRunningLocked()) return;
    // A thread left from a stop issued inside its own task is joined outside the lock: its task may still be
    // finishing and asking isRunning().
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        std::thread finished = std::move(thread_);
        guard.unlock();
        finished.join();
        guard.lock();
    }
    releaseFinishedThread();
    auto state = std::make_shared<LoopState>();
    state->task = task_;
    state->clock = clock_;
    // Made here, before the thread runs, so that a virtual clock counts the timer from its start.
    state->ticks = clock_->makeTickSource();
    thread_ = std::thread(&TimerThread::waitingLoop, state, ms);
    state_ = std::move(state);
}

void TimerThread::stopTimer()
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(ownerLock_);
        if (state_) state_->stop.request_stop();
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) finished = std::move(thread_);
    }
    // Joined outside the owner lock: a task that calls isRunning() while stopping must not wait for us.
    if (finished.joinable()) finished.join();
}

bool TimerThread::isRunning() const
{
    std::lock_guard<std::mutex> guard(ownerLock_);
    return isRunningLocked();
}

bool TimerThread::isRunningLocked() const
{
    return state_ && !state_->stop.stop_requested();
}

bool TimerThread::isTimerThread() const
{
    std::lock_guard<std::mutex> guard(ownerLock_);
    return thread_.get_id() == std::this_thread::get_id();
}

void TimerThread::releaseFinishedThread()
{
    if (!thread_.joinable()) return;
    // A thread stopped from inside its own task has left (or is leaving) its loop; when we are that thread we can
    // only let it go, its loop state keeps itself alive.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void TimerThread::waitingLoop(std::shared_ptr<LoopState> state, long long ms)
{
    const auto period = std::chrono::milliseconds(ms < 0 ? 0 : ms);
    const std::stop_token stop = state->stop.get_token();
    // The next wait itself ends a tick: between the task and that wait a virtual clock must not move on.
    while (state->ticks->waitForTick(state->clock->now() + period, stop)) state->task();
    state->ticks->tickDone();
}

} // namespace chipsdk
