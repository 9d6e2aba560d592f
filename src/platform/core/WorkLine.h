#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class Clock;
class DispatchQueue;

// An ordered line of work on a serial queue: what a device or camera session asked for and has not
// yet done, done one item at a time in the order added, by one pump at a time. A pause parks the
// pump on the clock, which hands it back to the queue when the pause is over, so the queue itself
// is never held (other work runs meanwhile). drop() ends the line: nothing not yet started runs.
//
//   auto line = std::make_shared<platform::WorkLine>(queue, clock);
//   line->add({{WorkLine::Kind::Work, 0, [device] { device->send(...); }},
//              {WorkLine::Kind::Pause, 50, {}},
//              {WorkLine::Kind::Work, 0, [device] { device->send(...); }}});
//   line->whenReached([](bool sent) { ... }, 2000, alive);
//
// Threads: add, drop, pending and whenReached from any thread (the sessions call them on the main
// thread); the items run on the queue.
class WorkLine : public std::enable_shared_from_this<WorkLine> {
public:
    enum class Kind : std::uint8_t {
        Work,  // runs in its turn and counts in pending() until it ran
        Pause, // parks the line for `pauseMs`
        Mark,  // runs in its turn, not counted (the end of a burst, a sent-mark)
    };
    struct Item {
        Kind kind = Kind::Work;
        std::int64_t pauseMs = 0;
        std::function<void()> run{};
        // Pause: taken only when this answers true in its turn (always when empty), so that a
        // pause can follow from how the work before it went.
        std::function<bool()> when{};
    };

    WorkLine(std::shared_ptr<DispatchQueue> queue, std::shared_ptr<Clock> clock);
    WorkLine(const WorkLine&) = delete;
    WorkLine& operator=(const WorkLine&) = delete;

    // Adds the items after everything added before.
    void add(std::vector<Item> items);
    // Nothing added before or after that has not started runs any more.
    void drop();
    bool dropped() const { return dropped_.load(); }
    // Work items added and not yet run or dropped.
    int pending() const { return pending_.load(); }

    // `done(true)` on the main thread once everything added before ran; `done(false)` when that has
    // not happened within `timeoutMs` (a pause, a dropped line, a busy queue). Never blocks; called
    // once, and not once `alive` has expired.
    void whenReached(std::function<void(bool reached)> done, std::int64_t timeoutMs, std::weak_ptr<int> alive);

    const std::shared_ptr<Clock>& clock() const { return clock_; }

private:
    static void pump(const std::shared_ptr<WorkLine>& line);

    std::shared_ptr<DispatchQueue> queue_;
    std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    std::deque<Item> items_; // guarded by mutex_
    bool pumping_ = false;   // guarded by mutex_: a pump is queued, running or paused
    std::atomic_bool dropped_{false};
    std::atomic_int pending_{0};
};

} // namespace platform
