#pragma once

#include "chipsdk/base/TimerThread.h"
#include "chipsdk/link/ITxScheduledData.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace chipsdk {

// Decides which control of a device sends next. Items queue by priority (High, Middle, Low) and are picked by a
// weighted rotation in which High runs most but a waiting Middle or Low item gains weight with every item taken
// before it. After sending a High or Middle item's frame the scheduler stays locked on that item until its owner
// unlocks it with its locker key, a High item with the same key arrives, or the lock time-out (20 s on the SDK
// clock) runs out; the time-out is reported to the host's data listeners once. The pause between items is link
// pacing and stays on real time.
//
// Threads: scheduleData and notifyScheduleComplete run on the controls' threads and send on the caller's thread;
// the time-out runs on the lock timer's thread. mSchedulerLock is recursive and may be taken while a control
// holds its own lock, never the reverse: the listener's time-out report is made without it, and lock timers are
// stopped (joined) only after it has been released.
class TxScheduler {
public:
    static constexpr int kLockTimeoutMs = 20000;
    static constexpr std::chrono::microseconds kNextItemPause{1000};

    TxScheduler(int handle, ITxScheduleListener* listener);
    ~TxScheduler();
    TxScheduler(const TxScheduler&) = delete;
    TxScheduler& operator=(const TxScheduler&) = delete;

    void scheduleData(ITxScheduledData* item);
    void process();
    void notifyScheduleComplete(const std::string& lockerKey);
    void startLockTimer(int ms);
    void stopLockTimer();
    void TimeoutTask(uint64_t lockGeneration);
    void clear();
    // Forgets every queue entry of `item` and frees the scheduler when it is locked on it. An owner calls it
    // before it goes away: the scheduler keeps plain pointers. Waits for a scheduling pass in progress.
    void removeItem(ITxScheduledData* item);

    void TxQueueHighClear();
    void TxQueueMiddleClear();
    void TxQueueLowClear();
    void addHighWeight();
    void addMiddleWeight();
    void addLowWeight();

    // Test hooks: shorter waits than the device needs.
    void setLockTimeoutMs(int ms);
    void setNextItemPause(std::chrono::microseconds pause);
    bool isLocked();
    bool isLockTimerRunning();

private:
    // Timers replaced while mSchedulerLock is held are joined here, after every public entry point has
    // released it (a timer thread may be waiting for that lock).
    void releaseRetiredTimers();

    std::string mTag;
    int mHandle;
    int mHighWeight = 10;
    int mMiddleWeight = 5;
    int mLowWeight = 1;
    std::deque<ITxScheduledData*> mTxQueueHigh;
    std::deque<ITxScheduledData*> mTxQueueMiddle;
    std::deque<ITxScheduledData*> mTxQueueLow;
    std::mutex mHighLock;
    std::mutex mMiddleLock;
    std::mutex mLowLock;
    std::recursive_mutex mSchedulerLock;
    ITxScheduledData* mCurrentTxData = nullptr;
    ITxScheduleListener* mListener;
    std::shared_ptr<SdkClock> mClock; // the clock in force when the scheduler was made; the lock time-out runs on it
    std::unique_ptr<TimerThread> mLockTimer;
    uint64_t mLockGeneration = 0; // tells a fired timer whether its lock is still the current one
    std::vector<std::unique_ptr<TimerThread>> mRetiredTimers;
    int mLockTimeoutMs = kLockTimeoutMs;
    std::chrono::microseconds mNextItemPause = kNextItemPause;
};

} // namespace chipsdk
