#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Work queues in the shape the rest of the application expects: the main queue (the Qt event
// loop of the GUI thread), serial queues (one worker thread each, tasks in order) and
// concurrent queues (a thread pool).
//
// Threads: every member may be called from any thread. A task queued with sync() on the queue
// that is already running the caller executes at once instead of deadlocking.
class DispatchQueue {
public:
    using Task = std::function<void()>;

    virtual ~DispatchQueue() = default;

    // Runs `task` later on the queue; returns at once.
    virtual void async(Task task) = 0;
    // Runs `task` on the queue and waits until it has finished.
    virtual void sync(Task task) = 0;
    // Runs `task` on the queue after `delayMs` of the platform clock.
    void after(std::int64_t delayMs, Task task);
    // True when the calling thread is currently running a task of this queue.
    virtual bool isCurrent() const = 0;
    virtual QString label() const = 0;

    // The GUI thread's queue.
    static DispatchQueue& main();
    // A shared concurrent background queue.
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> createSerial(const QString& label);
    // The application's one serial queue of this label (AppContext::current()), created on first
    // use and kept as long as the context: components in different layers that must not overlap
    // ("hid_queue") share it by name.
    static std::shared_ptr<DispatchQueue> sharedSerial(const QString& label);
    static std::shared_ptr<DispatchQueue> createConcurrent(const QString& label, int maxThreads = 4);
};

} // namespace platform
