#pragma once

#include "chipsdk/base/VirtualSdkClock.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace chipsim {

// One thread running posted jobs in order: the receive thread of a simulated link, or a caller thread for SDK
// calls that may pause on the SDK clock.
//
// isSettled tells a test driving a virtual clock when nothing more happens here until time moves: no job waits
// and the thread is idle or blocked on the clock until a deadline still ahead.
//
// Thread-safe.
class JobThread {
public:
    JobThread();
    ~JobThread();
    JobThread(const JobThread&) = delete;
    JobThread& operator=(const JobThread&) = delete;

    void post(std::function<void()> job);
    bool isSettled(chipsdk::VirtualSdkClock& clock);
    // No job waits and none runs.
    bool isIdle();
    // Blocks until every job posted so far has run (only when no job waits for virtual time). A job
    // still running after kThreadWaitBound of real time is blocked for ever (on virtual time nobody
    // moves, or on a lock): the program then ends with a message instead of hanging the test.
    void waitIdle();
    std::thread::id id() const { return mThread.get_id(); }

private:
    void run();

    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mJobs;
    bool mBusy = false;
    bool mStopping = false;
    std::thread mThread;
};

} // namespace chipsim
