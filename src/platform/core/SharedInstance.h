#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// The process-wide, replaceable instance behind a service's shared() and setInstance(): made on
// first use by `make`, swapped by tests for a fake.
//
// Threads: every member may be called from any thread.
template <typename T>
class SharedInstance {
public:
    template <typename Make>
    std::shared_ptr<T> get(Make make)
    {
        std::lock_guard lock(mutex_);
        if (!instance_) {
            instance_ = make();
        }
        return instance_;
    }

    void set(std::shared_ptr<T> instance)
    {
        std::shared_ptr<T> previous;
        {
            std::lock_guard lock(mutex_);
            previous = std::exchange(instance_, std::move(instance));
        }
        // `previous` is released here, outside the lock: its destructor may stop threads that
        // ask for the instance.
    }

private:
    std::mutex mutex_;
    std::shared_ptr<T> instance_;
};

} // namespace platform
