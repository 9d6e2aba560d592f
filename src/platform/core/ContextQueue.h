#pragma once

#include "platform/core/DispatchQueue.h"

#include <QObject>
#include <QPointer>

#include <deque>
#include <memory>
#include <mutex>

namespace platform {

// The queue of the thread one QObject lives on (a worker QThread running its event loop): its tasks
// run there, one at a time, in the order they were queued, while the object lives. Tasks still
// waiting when the object is destroyed go with it, on its thread; later ones are dropped at once.
// The GUI thread's objects need none: DispatchQueue::main() is that thread's queue.
//
//   auto queue = std::make_shared<platform::ContextQueue>(worker); // worker: moved to its QThread
//   queue->async([] { ... });                                      // runs on the worker's thread
//
// As on the main queue, the tasks wait in a list under a lock of ours and Qt carries only the call
// that takes the next one, so the hand-off is ordered by a lock the thread checker sees. A call is
// posted under that lock, and the object's destruction clears the list under it, so nothing is ever
// posted to an object that is already gone.
//
// Threads: every member from any thread; construct it where the object cannot be destroyed
// meanwhile (on the object's thread, or before the object is handed to another thread).
class ContextQueue final : public DispatchQueue {
public:
    explicit ContextQueue(QObject* context);

    void async(Task task) override;
    // Waits for the task on the object's thread; returns at once (the task unrun) when the object
    // has gone. On the object's thread the task runs at once.
    void sync(Task task) override;
    bool isCurrent() const override;
    QString label() const override;

private:
    // Shared with the calls in Qt's queue and the object's destruction, which may outlive the queue.
    struct Waiting {
        std::mutex mutex;
        QObject* context = nullptr; // nullptr once destroyed
        std::deque<Task> tasks;
        void runNext();
        void contextDestroyed();
    };

    const std::shared_ptr<Waiting> waiting_ = std::make_shared<Waiting>();
    QThread* const thread_;
};

} // namespace platform
