/*
 * Runs a device's API calls one at a time, choosing the next from three priority queues by weights
 * that grow while a queue waits. Queuing a call and completing one both lead to process(), which
 * takes a call, marks it current and hands it to the listener; the slot stays taken until a
 * matching completion or clear() empties it. The scheduler lock guards the current call, the flags
 * and the weights, and is always taken before a queue's own lock.
 */
#include "chipsdk/engine/ApiScheduler.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/base/MarloLogger.h"
#include "chipsdk/base/TimeUtility.h"

#include <exception>

namespace chipsdk {

// The listener is kept as given and is used without a null check whenever a call starts, so it
// must be valid by then.
ApiScheduler::ApiScheduler(int handle, IApiScheduleListener* listener)
    : mTag(ByteUtility::HandleTag("MarloApiScheduler", handle)), mHandle(handle), mListener(listener)
{
}

ApiScheduler::~ApiScheduler()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    mTag.clear();
    mCurrentApiData.reset();
}

// True from the moment a call is taken, which is before the listener hears of it, until it is
// released.
bool ApiScheduler::isBusy()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    return mCurrentApiData != nullptr;
}

std::string ApiScheduler::currentLockerKey()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    return mCurrentApiData ? mCurrentApiData->lockerKey : std::string();
}

void ApiScheduler::scheduleApi(std::shared_ptr<BaseApiScheduleData> data)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (mStopped || !data) return;
        // The id is written into the caller's own object, and under the lock, so ids rise in
        // queuing order across all three queues.
        data->apiObject.callId = ++mLastCallId;
        if (data->priority == 0) {
            std::lock_guard<std::mutex> queueGuard(mHighLock);
            mApiQueueHigh.push_back(std::move(data));
        } else if (data->priority == 1) {
            std::lock_guard<std::mutex> queueGuard(mMiddleLock);
            mApiQueueMiddle.push_back(std::move(data));
        } else if (data->priority == 2) {
            std::lock_guard<std::mutex> queueGuard(mLowLock);
            mApiQueueLow.push_back(std::move(data));
        }
    }
    // Called after the lock is released, because it may run the listener on this thread.
    process();
}

bool ApiScheduler::anyQueued()
{
    std::scoped_lock queues(mHighLock, mMiddleLock, mLowLock);
    return !mApiQueueHigh.empty() || !mApiQueueMiddle.empty() || !mApiQueueLow.empty();
}

// The caller must hold the scheduler lock. Pushes and clear() hold it too, so the queues seen as
// waiting below still have a front element when they are popped.
std::shared_ptr<BaseApiScheduleData> ApiScheduler::takeNext()
{
    bool highWaiting;
    bool middleWaiting;
    bool lowWaiting;
    {
        std::scoped_lock queues(mHighLock, mMiddleLock, mLowLock);
        highWaiting = !mApiQueueHigh.empty();
        middleWaiting = !mApiQueueMiddle.empty();
        lowWaiting = !mApiQueueLow.empty();
    }
    // Locks the queue itself, so it may run only after the joint lock above has ended: std::mutex
    // cannot be locked twice by one thread.
    auto popFront = [](std::mutex& lock, std::deque<std::shared_ptr<BaseApiScheduleData>>& queue) {
        std::lock_guard<std::mutex> guard(lock);
        auto front = queue.front();
        queue.pop_front();
        return front;
    };
    // High wins ties. With weights 10 and 5, both queues full and low empty at weight 1, each high
    // call lifts middle by one; after six of them middle stands at 11 and gets its turn, falling
    // back to 5.
    if (highWaiting && mHighWeight >= mMiddleWeight && mHighWeight >= mLowWeight) {
        auto taken = popFront(mHighLock, mApiQueueHigh);
        mHighWeight = 10;
        addMiddleWeight();
        addLowWeight();
        return taken;
    }
    // With no low call waiting, middle goes whatever its weight. Otherwise it must match both
    // other weights, even that of an empty high queue, or the low call goes.
    if (middleWaiting && (!lowWaiting || (mMiddleWeight >= mHighWeight && mMiddleWeight >= mLowWeight))) {
        auto taken = popFront(mMiddleLock, mApiQueueMiddle);
        addHighWeight();
        mMiddleWeight = 5;
        addLowWeight();
        return taken;
    }
    if (lowWaiting) {
        auto taken = popFront(mLowLock, mApiQueueLow);
        addHighWeight();
        addMiddleWeight();
        mLowWeight = 1;
        return taken;
    }
    // Calls wait but every waiting queue lost against the weight of an empty queue (weights survive clear()):
    // take the waiting call of the highest priority rather than stall.
    if (highWaiting) {
        // Only the high queue can be waiting here, so no other weight needs raising.
        mHighWeight = 10;
        return popFront(mHighLock, mApiQueueHigh);
    }
    return nullptr;
}

// One pass at a time starts calls. A call that completes inside its own listener call therefore
// does not recurse: the nested process() returns at once and the loop below picks the next call.
void ApiScheduler::process()
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (mStopped) return;
        if (mStarting) {
            // Another pass (on this thread, nested in the listener, or on another one) is starting calls: it
            // looks again once its listener call returns.
            mProcessAgain = true;
            return;
        }
        mStarting = true;
    }
    for (;;) {
        std::shared_ptr<BaseApiScheduleData> started;
        {
            std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
            mProcessAgain = false;
            if (!mStopped && mCurrentApiData == nullptr) {
                started = takeNext();
                mCurrentApiData = started;
                // A placeholder call never reaches the listener; the slot is freed and the loop
                // looks at the queues again.
                if (started && started->apiObject.api == ApiObject::kNoApi) {
                    mCurrentApiData = nullptr; // nothing to execute
                    started = nullptr;
                    mProcessAgain = true;
                }
            }
            // The pass ends under the same lock as the look at the queues, so a call queued
            // afterwards finds mStarting false and starts its own pass.
            if (!started && !mProcessAgain) {
                mStarting = false;
                return;
            }
        }
        if (started) {
            try {
                // Runs without this pass's lock, so other threads can queue or complete calls
                // meanwhile. A std::exception is only logged: the call stays current until a
                // completion or clear() releases it.
                mListener->onScheduleUpdated(started->apiObject);
            } catch (const std::exception& error) {
                MarloLogger::getInstance().log(mHandle, 1, mTag + " start failed: " + error.what());
            }
        }
    }
}

void ApiScheduler::notifyScheduleComplete(const std::string& lockerKey)
{
    notifyScheduleComplete(lockerKey, 0);
}

// Completions that do not match the current call are ignored. If call 7 was cleared and call 8
// runs under the same key, a late completion of 7 changes nothing, whereas id 0 would release 8.
void ApiScheduler::notifyScheduleComplete(const std::string& lockerKey, uint64_t callId)
{
    {
        std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
        if (mCurrentApiData == nullptr || mCurrentApiData->lockerKey != lockerKey) return;
        if (callId != 0 && mCurrentApiData->apiObject.callId != callId) return;
        mCurrentApiData = nullptr;
    }
    process();
}

// Weights and the id counter are kept, so ids are not reused afterwards. A listener call already
// in progress is not interrupted.
void ApiScheduler::clear()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    mCurrentApiData = nullptr;
    ApiQueueHighClear();
    ApiQueueMiddleClear();
    ApiQueueLowClear();
}

// Nothing is removed: queued calls stay where they are and a completion still frees the slot, but
// no further call is taken or accepted.
void ApiScheduler::stop()
{
    std::lock_guard<std::recursive_mutex> guard(mSchedulerLock);
    mStopped = true;
}

// Only a queue that still holds calls gains weight; high gains 5 at a time, the other two 1.
void ApiScheduler::addHighWeight()
{
    std::lock_guard<std::mutex> guard(mHighLock);
    if (!mApiQueueHigh.empty()) mHighWeight += 5;
}

void ApiScheduler::addMiddleWeight()
{
    std::lock_guard<std::mutex> guard(mMiddleLock);
    if (!mApiQueueMiddle.empty()) mMiddleWeight += 1;
}

void ApiScheduler::addLowWeight()
{
    std::lock_guard<std::mutex> guard(mLowLock);
    if (!mApiQueueLow.empty()) mLowWeight += 1;
}

void ApiScheduler::ApiQueueHighClear()
{
    std::lock_guard<std::mutex> guard(mHighLock);
    mApiQueueHigh.clear();
}

void ApiScheduler::ApiQueueMiddleClear()
{
    std::lock_guard<std::mutex> guard(mMiddleLock);
    mApiQueueMiddle.clear();
}

void ApiScheduler::ApiQueueLowClear()
{
    std::lock_guard<std::mutex> guard(mLowLock);
    mApiQueueLow.clear();
}

} // namespace chipsdk
