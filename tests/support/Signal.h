#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

// A one-way flag another thread waits for: a simulated device holding its answer until the test
// (or the window) has reached a point, without polling.
//
// Threads: any; set() and wait() from different threads.
class Signal {
public:
    void set()
    {
        {
            std::lock_guard lock(mutex_);
            set_ = true;
        }
        changed_.notify_all();
    }
    bool isSet() const
    {
        std::lock_guard lock(mutex_);
        return set_;
    }
    // Whether it was set within `limit` (the limit only ends a test that went wrong).
    bool wait(std::chrono::milliseconds limit = std::chrono::minutes(1)) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return set_; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool set_ = false;
};

} // namespace testsupport
