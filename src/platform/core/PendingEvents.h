#pragma once

#include <deque>
#include <mutex>
#include <utility>

namespace platform {

// Events a backend made on another thread and has not reported yet, oldest first. The main thread
// reports them in order, and before anything that happened after them.
//
//   pending.add(device);                                        // any thread
//   pending.reportAll([&](const auto& device) { removed(device); }); // main thread
//
// Threads: add() from any thread; reportAll() on the thread the events are reported on.
template <class Event>
class PendingEvents {
public:
    void add(Event event)
    {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    // Hands each waiting event to `report`, oldest first and without the lock (it may add more),
    // until none is left.
    template <class Report>
    void reportAll(Report&& report)
    {
        for (;;) {
            Event next;
            {
                std::lock_guard lock(mutex_);
                if (events_.empty()) {
                    return;
                }
                next = std::move(events_.front());
                events_.pop_front();
            }
            report(next);
        }
    }

private:
    std::mutex mutex_;
    std::deque<Event> events_;
};

} // namespace platform
