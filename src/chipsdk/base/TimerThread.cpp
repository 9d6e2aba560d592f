#include "chipsdk/base/TimerThread.h"

#include <cassert>
#include <chrono>

namespace chipsdk {

TimerThread::TimerThread(int handle) : handle_(handle) {}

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
    assert(!(state_ && state_->running));
    task_ = task;
}

void TimerThread::startTimer(long long ms)
{
    std::unique_lock<std::mutex> guard(ownerLock_);
    assert(task_);
    assert(!(state_ && state_->running));
    if (!task_ || (state_ && state_->running)) return;
    // A thread left from a stop issued inside its own task is joined outside the lock: its task may still be
    // finishing and asking isRunning().
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        std::thread finished = std::move(thread_);
        guard.unlock();
        finished.join();
        guard.lock();
    }
    releaseFinishedThread();
    state_ = std::make_shared<LoopState>();
    state_->task = task_;
    state_->running = true;
    thread_ = std::thread(&TimerThread::waitingLoop, state_, ms);
}

void TimerThread::stopTimer()
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(ownerLock_);
        if (state_) {
            {
                std::lock_guard<std::mutex> loopGuard(state_->mutex);
                state_->running = false;
            }
            state_->wake.notify_one();
        }
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) finished = std::move(thread_);
    }
    // Joined outside the owner lock: a task that calls isRunning() while stopping must not wait for us.
    if (finished.joinable()) finished.join();
}

bool TimerThread::isRunning() const
{
    std::lock_guard<std::mutex> guard(ownerLock_);
    return state_ && state_->running;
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
    while (state->running) {
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wake.wait_for(lock, period, [&] { return !state->running; });
        }
        if (!state->running) break;
        state->task();
    }
}

} // namespace chipsdk
