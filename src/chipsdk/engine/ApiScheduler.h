#pragma once

#include "chipsdk/engine/ApiObject.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace chipsdk {

// Runs a device's API calls one at a time. Calls queue by priority and are picked by the same weighted rotation
// as the transmit scheduler's; the picked call is handed to the listener, which makes a control execute it, and
// the next call starts only when notifyScheduleComplete arrives with the executing control's key.
//
// Threads and locks: any thread may queue, complete or clear. The scheduler's lock is never held while the
// listener runs (a control may hold its own lock while calling in here, so calling out under our lock would
// invert that order). A call that completes while it is being started, on the same thread, lets the starting
// loop take the next call instead of nesting.
class ApiScheduler {
public:
    ApiScheduler(int handle, IApiScheduleListener* listener);
    ~ApiScheduler();
    ApiScheduler(const ApiScheduler&) = delete;
    ApiScheduler& operator=(const ApiScheduler&) = delete;

    void scheduleApi(std::shared_ptr<BaseApiScheduleData> data);
    void notifyScheduleComplete(const std::string& lockerKey);
    // Ends the running call only when it is the call `callId` under `lockerKey` (callId 0: any call of the key).
    void notifyScheduleComplete(const std::string& lockerKey, uint64_t callId);
    void clear();
    void stop();
    void process();

    void addHighWeight();
    void addMiddleWeight();
    void addLowWeight();
    void ApiQueueHighClear();
    void ApiQueueMiddleClear();
    void ApiQueueLowClear();

    bool isBusy();
    // The locker key of the call that runs now; empty when none does.
    std::string currentLockerKey();

private:
    // Picks the next call under the scheduler's lock; null when none may start.
    std::shared_ptr<BaseApiScheduleData> takeNext();
    bool anyQueued();

    std::string mTag;
    int mHandle;
    bool mStopped = false;
    int mHighWeight = 10;
    int mMiddleWeight = 5;
    int mLowWeight = 1;
    std::deque<std::shared_ptr<BaseApiScheduleData>> mApiQueueHigh;
    std::deque<std::shared_ptr<BaseApiScheduleData>> mApiQueueMiddle;
    std::deque<std::shared_ptr<BaseApiScheduleData>> mApiQueueLow;
    std::mutex mHighLock;
    std::mutex mMiddleLock;
    std::mutex mLowLock;
    std::recursive_mutex mSchedulerLock;
    std::shared_ptr<BaseApiScheduleData> mCurrentApiData;
    IApiScheduleListener* mListener;
    bool mStarting = false;     // a thread is in the starting loop of process()
    bool mProcessAgain = false; // something changed while it was calling the listener
    uint64_t mLastCallId = 0;   // guarded by mSchedulerLock
};

} // namespace chipsdk
