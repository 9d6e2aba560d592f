#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

namespace chipsdk {

// A thread-safe first-in first-out queue. Each operation holds the queue's lock only for itself, so a size() or
// empty() answer may be stale; callers that must not block ask empty() and pop under a lock of their own.
template <typename T>
class ConcurrentQueue {
public:
    ConcurrentQueue() = default;
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    void push_back(const T& value)
    {
        {
            std::lock_guard<std::mutex> guard(mQueueLock);
            mQueue.push_back(value);
        }
        mNotEmpty.notify_one();
    }

    // Waits while the queue is empty, then moves the oldest element into `out`; always true.
    bool getFront_and_pop(T& out)
    {
        std::unique_lock<std::mutex> lock(mQueueLock);
        mNotEmpty.wait(lock, [this] { return !mQueue.empty(); });
        out = mQueue.front();
        mQueue.pop_front();
        return true;
    }

    std::size_t size() const
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        return mQueue.size();
    }

    bool empty() const
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        return mQueue.empty();
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(mQueueLock);
        while (!mQueue.empty()) mQueue.pop_front();
    }

private:
    std::deque<T> mQueue;
    mutable std::mutex mQueueLock;
    std::condition_variable mNotEmpty;
};

} // namespace chipsdk
