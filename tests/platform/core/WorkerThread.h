#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace platformtest {

// A worker QThread running its event loop, with one object living there: the context a worker's
// observers and queues are tied to. hold() keeps the loop busy until release(), so what is queued
// to the thread meanwhile waits, and the test decides what happens before it runs.
//
// Threads: construct, hold, release and destroy on the test's thread.
class WorkerThread {
public:
    WorkerThread()
    {
        context = new QObject;
        context->moveToThread(&thread);
        anchor_->moveToThread(&thread);
        thread.start();
    }
    ~WorkerThread()
    {
        release();
        destroyContext();
        thread.quit();
        thread.wait();
        // The thread has ended: what lived there may go from here.
        delete anchor_;
    }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on the worker's thread and waits for it.
    void runThere(const std::function<void()>& work)
    {
        QMetaObject::invokeMethod(anchor_, work, Qt::BlockingQueuedConnection);
    }
    // Waits until everything queued to the worker before this call has run.
    void drain()
    {
        runThere([] {});
    }
    // The worker's loop stays in one call until release(); `onRelease` then runs there before
    // anything queued to the thread after hold().
    void hold(std::function<void()> onRelease = {})
    {
        {
            std::lock_guard lock(mutex_);
            held_ = true;
        }
        QMetaObject::invokeMethod(
            anchor_,
            [this, onRelease = std::move(onRelease)] {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !held_; });
                lock.unlock();
                if (onRelease) onRelease();
            },
            Qt::QueuedConnection);
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Destroys the context on its own thread (once); from a call of the worker's loop, as a page
    // going on its thread.
    void destroyContext()
    {
        if (context == nullptr) return;
        QObject* going = context;
        context = nullptr;
        runThere([going] { delete going; });
    }

    QThread thread;
    QObject* context = nullptr;

private:
    QObject* const anchor_ = new QObject;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
};

} // namespace platformtest
