#pragma once

#include <mutex>

// A record property that the thread delivering input reports sets and pages read: each read and
// each write takes the value's own lock, so a reader never sees a half-copied string.
//
// Threads: any.
template <class Value>
class GuardedValue {
public:
    Value get() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }

    void set(const Value& value)
    {
        std::lock_guard lock(mutex_);
        value_ = value;
    }

private:
    mutable std::mutex mutex_;
    Value value_{};
};
