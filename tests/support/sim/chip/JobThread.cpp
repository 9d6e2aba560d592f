/*
 * Runs posted closures one at a time on an owned thread, in posting order. The queue and the busy
 * flag share one lock, which is released while a job runs, so a job may itself post. Idle checks
 * need both, because a running job has already left the queue.
 */
#include "support/sim/chip/JobThread.h"

#include "support/sim/chip/BoundedCall.h"

namespace chipsim {

// mThread is declared last, so the lock, queue and flags exist before run() touches them.
JobThread::JobThread() : mThread([this] { run(); }) {}

JobThread::~JobThread()
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    mThread.join();
}

void JobThread::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> guard(mLock);
        mJobs.push_back(std::move(job));
    }
    mWake.notify_all();
}

bool JobThread::isSettled(chipsdk::VirtualSdkClock& clock)
{
    std::unique_lock<std::mutex> lock(mLock);
    if (!mJobs.empty()) return false;
    if (!mBusy) return true;
    lock.unlock();
    return clock.isWaiting(mThread.get_id());
}

bool JobThread::isIdle()
{
    std::lock_guard<std::mutex> guard(mLock);
    return mJobs.empty() && !mBusy;
}

void JobThread::waitIdle()
{
    std::unique_lock<std::mutex> lock(mLock);
    if (!mIdle.wait_for(lock, kThreadWaitBound, [this] { return mJobs.empty() && !mBusy; })) {
        endStuck("a job thread's wait for its jobs to end", kThreadWaitBound);
    }
}

void JobThread::run()
{
    std::unique_lock<std::mutex> lock(mLock);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || !mJobs.empty(); });
        // Stopping ends the loop only once the queue is empty, so destruction still runs jobs
        // already posted.
        if (mJobs.empty()) return;
        auto job = std::move(mJobs.front());
        mJobs.pop_front();
        mBusy = true;
        lock.unlock();
        job();
        lock.lock();
        mBusy = false;
        mIdle.notify_all();
    }
}

} // namespace chipsim
