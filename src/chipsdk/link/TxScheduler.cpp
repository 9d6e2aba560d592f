#include "chipsdk/link/TxScheduler.h"

#include "chipsdk/base/ByteUtility.h"

#include <algorithm>
#include <thread>

namespace chipsdk {

TxScheduler::TxScheduler(int handle, ITxScheduleListener* listener)
    : mTag(ByteUtility::HandleTag("MarloTxScheduler", handle)),
      mHandle(handle),
      mListener(listener),
      mClock(SdkClock::current())
{
}

TxScheduler::~TxScheduler()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        stopLockTimer();
    }
    releaseRetiredTimers();
}

void TxScheduler::setLockTimeoutMs(int ms)
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    mLockTimeoutMs = ms;
}

void TxScheduler::setNextItemPause(std::chrono::microseconds pause)
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    mNextItemPause = pause;
}

bool TxScheduler::isLocked()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    return mCurrentTxData != nullptr;
}

bool TxScheduler::isLockTimerRunning()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    return mLockTimer != nullptr && mLockTimer->isRunning();
}

void TxScheduler::scheduleData(ITxScheduledData* item)
{
    if (item != nullptr) {
        const int priority = item->getPriority();
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (priority == ITxScheduledData::High) {
            {
                std::lock_guard<std::mutex> queueGuard(mHighLock);
                mTxQueueHigh.push_back(item);
            }
            // The owner of the lock goes on at once with a new High item.
            if (mCurrentTxData != nullptr && mCurrentTxData->getLockerKey() == item->getLockerKey()) {
                stopLockTimer();
                mCurrentTxData = nullptr;
            }
        } else if (priority == ITxScheduledData::Middle) {
            std::lock_guard<std::mutex> queueGuard(mMiddleLock);
            mTxQueueMiddle.push_back(item);
        } else if (priority == ITxScheduledData::Low) {
            std::lock_guard<std::mutex> queueGuard(mLowLock);
            mTxQueueLow.push_back(item);
        }
    }
    process();
    releaseRetiredTimers();
}

void TxScheduler::process()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    // Written as a loop: one pass per item sent, pausing between items, instead of calling itself per item.
    for (;;) {
        if (mCurrentTxData != nullptr) return;
        ITxScheduledData* taken = nullptr;
        bool highWaiting;
        bool middleWaiting;
        bool lowWaiting;
        {
            std::scoped_lock queues(mHighLock, mMiddleLock, mLowLock);
            highWaiting = !mTxQueueHigh.empty();
            middleWaiting = !mTxQueueMiddle.empty();
            lowWaiting = !mTxQueueLow.empty();
        }
        if (highWaiting && mHighWeight >= mMiddleWeight && mHighWeight >= mLowWeight) {
            {
                std::lock_guard<std::mutex> queueGuard(mHighLock);
                taken = mTxQueueHigh.front();
                mTxQueueHigh.pop_front();
            }
            mHighWeight = 10;
            addMiddleWeight();
            addLowWeight();
        } else if (middleWaiting && (!lowWaiting || (mMiddleWeight >= mHighWeight && mMiddleWeight >= mLowWeight))) {
            {
                std::lock_guard<std::mutex> queueGuard(mMiddleLock);
                taken = mTxQueueMiddle.front();
                mTxQueueMiddle.pop_front();
            }
            addHighWeight();
            mMiddleWeight = 5;
            addLowWeight();
        } else if (lowWaiting) {
            {
                std::lock_guard<std::mutex> queueGuard(mLowLock);
                taken = mTxQueueLow.front();
                mTxQueueLow.pop_front();
            }
            addHighWeight();
            addMiddleWeight();
            mLowWeight = 1;
        } else if (highWaiting) {
            // Every waiting queue lost against the weight of an empty one (weights survive clear()): take the
            // High item rather than wait for ever.
            {
                std::lock_guard<std::mutex> queueGuard(mHighLock);
                taken = mTxQueueHigh.front();
                mTxQueueHigh.pop_front();
            }
            mHighWeight = 10;
        }

        if (taken != nullptr) {
            std::vector<uint8_t> frame = taken->getData();
            if (!frame.empty()) {
                mListener->onScheduleUpdated(frame);
                if (taken->getPriority() != ITxScheduledData::Low) {
                    mCurrentTxData = taken;
                    startLockTimer(mLockTimeoutMs);
                }
            }
        }

        if (mCurrentTxData != nullptr) return;
        {
            std::scoped_lock queues(mHighLock, mMiddleLock, mLowLock);
            if (mTxQueueHigh.empty() && mTxQueueMiddle.empty() && mTxQueueLow.empty()) return;
        }
        if (mNextItemPause.count() > 0) std::this_thread::sleep_for(mNextItemPause);
    }
}

void TxScheduler::notifyScheduleComplete(const std::string& lockerKey)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (mCurrentTxData == nullptr || mCurrentTxData->getLockerKey() != lockerKey) return;
        stopLockTimer();
        mCurrentTxData = nullptr;
        process();
    }
    releaseRetiredTimers();
}

void TxScheduler::startLockTimer(int ms)
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    stopLockTimer();
    const uint64_t generation = ++mLockGeneration;
    mLockTimer = std::make_unique<TimerThread>(mHandle, mClock);
    mLockTimer->setTimerTask([this, generation] { TimeoutTask(generation); });
    mLockTimer->startTimer(ms);
}

void TxScheduler::stopLockTimer()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    ++mLockGeneration; // a timer that fires from now on finds its lock gone
    if (mLockTimer) mRetiredTimers.push_back(std::move(mLockTimer));
}

void TxScheduler::TimeoutTask(uint64_t lockGeneration)
{
    ITxScheduledData* timedOut = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (lockGeneration != mLockGeneration || mCurrentTxData == nullptr) return; // unlocked meanwhile
        timedOut = mCurrentTxData;
        // The lock ends here, so the timer fires once per lock.
        stopLockTimer();
        mCurrentTxData = nullptr;
    }
    // Reported without the scheduler's lock: the listeners call into controls, which call the scheduler while
    // holding their own lock.
    mListener->onScheduleTimeout(timedOut);
    process();
    releaseRetiredTimers();
}

void TxScheduler::clear()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        stopLockTimer();
        mCurrentTxData = nullptr;
        TxQueueHighClear();
        TxQueueMiddleClear();
        TxQueueLowClear();
    }
    releaseRetiredTimers();
}

void TxScheduler::removeItem(ITxScheduledData* item)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        auto forget = [item](std::mutex& lock, std::deque<ITxScheduledData*>& queue) {
            std::lock_guard<std::mutex> queueGuard(lock);
            queue.erase(std::remove(queue.begin(), queue.end(), item), queue.end());
        };
        forget(mHighLock, mTxQueueHigh);
        forget(mMiddleLock, mTxQueueMiddle);
        forget(mLowLock, mTxQueueLow);
        if (mCurrentTxData == item) {
            stopLockTimer();
            mCurrentTxData = nullptr;
        }
    }
    releaseRetiredTimers();
}

void TxScheduler::releaseRetiredTimers()
{
    std::vector<std::unique_ptr<TimerThread>> retired;
    {
        std::unique_lock<std::recursive_mutex> lock(mSchedulerLock, std::try_to_lock);
        // Still inside an outer call on this thread (recursive lock held more than once) or contended: the
        // outermost entry point releases them later.
        if (!lock.owns_lock()) return;
        // A timer retired from its own task stays listed until another thread (at the latest the destructor)
        // can join it.
        std::vector<std::unique_ptr<TimerThread>> own;
        for (auto& timer : mRetiredTimers) (timer->isTimerThread() ? own : retired).push_back(std::move(timer));
        mRetiredTimers = std::move(own);
    }
    retired.clear(); // joins the stopped timers
}

void TxScheduler::TxQueueHighClear()
{
    std::lock_guard<std::mutex> guard(mHighLock);
    mTxQueueHigh.clear();
}

void TxScheduler::TxQueueMiddleClear()
{
    std::lock_guard<std::mutex> guard(mMiddleLock);
    mTxQueueMiddle.clear();
}

void TxScheduler::TxQueueLowClear()
{
    std::lock_guard<std::mutex> guard(mLowLock);
    mTxQueueLow.clear();
}

void TxScheduler::addHighWeight()
{
    std::lock_guard<std::mutex> guard(mHighLock);
    if (!mTxQueueHigh.empty()) mHighWeight += 5;
}

void TxScheduler::addMiddleWeight()
{
    std::lock_guard<std::mutex> guard(mMiddleLock);
    if (!mTxQueueMiddle.empty()) mMiddleWeight += 1;
}

void TxScheduler::addLowWeight()
{
    std::lock_guard<std::mutex> guard(mLowLock);
    if (!mTxQueueLow.empty()) mLowWeight += 1;
}

} // namespace chipsdk
