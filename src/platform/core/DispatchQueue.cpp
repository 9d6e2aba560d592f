#include "platform/core/DispatchQueue.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Which queue, if any, the current thread is running a task for (by the key each kind of queue
// names itself with).
thread_local const void* currentQueue = nullptr;

struct CurrentQueueScope {
    explicit CurrentQueueScope(const void* queue) : previous(currentQueue) { currentQueue = queue; }
    ~CurrentQueueScope() { currentQueue = previous; }
    const void* previous;
};

// The main queue's tasks wait in a list of its own, under a lock of ours; what Qt carries to the main
// thread is only a call without data that takes the next task. The hand-off between the two threads
// is then ordered by a lock the thread checker sees (Qt's own event lock is not instrumented), and a
// race of a task's data with its poster stays visible to it. Qt delivers the calls to the application
// object in the order they were posted, one per task; a task and its call are added under the one
// lock, so the calls are posted in the order of the tasks and each takes the task it was posted for.
// (Posted outside the lock, a thread held up between the two would leave its task at the front: the
// call of a task posted after it would run it instead, and that later task would wait, unrun, for
// the held-up thread, however long it is kept off the processor.)
class MainQueue final : public DispatchQueue {
public:
    void async(Task task) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        {
            std::lock_guard lock(mutex_);
            if (app != watched_) {
                // Calls still posted when the application object goes are dropped by Qt: their tasks go
                // with them, on the main thread, as the captured tasks did.
                watched_ = app;
                QObject::connect(
                    app, &QObject::destroyed, app, [] { instance().dropPending(); }, Qt::DirectConnection);
            }
            pending_.push_back(std::move(task));
            // Without data: nothing of it is written on this thread and read on the main one. Qt's
            // event lock is taken inside ours and never the other way round (a call runs outside it).
            QMetaObject::invokeMethod(
                app, [] { instance().runNext(); }, Qt::QueuedConnection);
        }
    }

    void sync(Task task) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || QThread::currentThread() == app->thread()) {
            task();
            return;
        }
        // The waiting thread learns the end under a lock of ours, so what the task did is ordered before
        // what the caller does next. The end is the task's going: run, or dropped with the application.
        struct Done {
            std::mutex mutex;
            std::condition_variable changed;
            bool done = false;
        };
        auto done = std::make_shared<Done>();
        std::shared_ptr<void> ender(nullptr, [done](void*) {
            {
                std::lock_guard lock(done->mutex);
                done->done = true;
            }
            done->changed.notify_all();
        });
        async([&task, ender = std::move(ender)] { task(); });
        std::unique_lock lock(done->mutex);
        done->changed.wait(lock, [&] { return done->done; });
    }

    bool isCurrent() const override
    {
        QCoreApplication* app = QCoreApplication::instance();
        return app != nullptr && QThread::currentThread() == app->thread();
    }

    QString label() const override { return QStringLiteral("main"); }

    static MainQueue& instance();

private:
    void runNext()
    {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                return;
            }
            task = std::move(pending_.front());
            pending_.pop_front();
        }
        task();
    }

    void dropPending()
    {
        std::deque<Task> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(pending_);
            watched_ = nullptr;
        }
    }

    std::mutex mutex_;
    std::deque<Task> pending_;
    const QCoreApplication* watched_ = nullptr;
};

class SerialQueue final : public DispatchQueue {
public:
    // The queue's thread starts with its first task: many queues are made at start-up (the update
    // engine's, the mute watch's) and some never get work in a run.
    explicit SerialQueue(QString label) : label_(std::move(label)) {}

    ~SerialQueue() override
    {
        std::thread worker;
        {
            std::lock_guard lock(work_->mutex);
            work_->stopping = true;
            worker = std::move(worker_);
        }
        work_->wake.notify_all();
        if (!worker.joinable()) {
            return;
        }
        // Dropped by one of its own tasks: the thread finishes what is queued on the shared work it
        // holds, then ends by itself.
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else {
            worker.join();
        }
    }

    void async(Task task) override
    {
        {
            std::lock_guard lock(work_->mutex);
            work_->tasks.push_back(std::move(task));
            if (!worker_.joinable()) {
                worker_ = std::thread([work = work_] { run(*work); });
            }
        }
        work_->wake.notify_one();
    }

    void sync(Task task) override
    {
        if (isCurrent()) {
            task();
            return;
        }
        std::mutex doneMutex;
        std::condition_variable doneSignal;
        bool done = false;
        async([&] {
            task();
            std::lock_guard lock(doneMutex);
            done = true;
            doneSignal.notify_all();
        });
        std::unique_lock lock(doneMutex);
        doneSignal.wait(lock, [&] { return done; });
    }

    bool isCurrent() const override { return currentQueue == work_.get(); }
    QString label() const override { return label_; }

private:
    // What the worker thread uses, owned by the queue and by the thread together: the thread may
    // outlive the queue (see the destructor).
    struct Work {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Task> tasks;
        bool stopping = false;
    };

    static void run(Work& work)
    {
        CurrentQueueScope scope(&work);
        std::unique_lock lock(work.mutex);
        for (;;) {
            work.wake.wait(lock, [&work] { return work.stopping || !work.tasks.empty(); });
            if (work.tasks.empty()) {
                return; // stopping and drained
            }
            Task task = std::move(work.tasks.front());
            work.tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr; // what the task holds goes now, on this thread, perhaps the queue itself
            lock.lock();
        }
    }

    QString label_;
    const std::shared_ptr<Work> work_ = std::make_shared<Work>();
    std::thread worker_; // guarded by work_->mutex
};

class ConcurrentQueue final : public DispatchQueue {
public:
    ConcurrentQueue(QString label, int maxThreads) : label_(std::move(label))
    {
        pool_.setMaxThreadCount(std::max(1, maxThreads));
    }

    ~ConcurrentQueue() override { pool_.waitForDone(); }

    void async(Task task) override
    {
        pool_.start([this, task = std::move(task)]() {
            CurrentQueueScope scope(this);
            task();
        });
    }

    void sync(Task task) override
    {
        // Running inline gives the same observable result as waiting for a pool thread.
        CurrentQueueScope scope(this);
        task();
    }

    bool isCurrent() const override { return currentQueue == this; }
    QString label() const override { return label_; }

private:
    QString label_;
    QThreadPool pool_;
};

} // namespace

void DispatchQueue::after(std::int64_t delayMs, Task task)
{
    if (this == &main()) {
        Clock::instance().schedule(delayMs, std::move(task));
        return;
    }
    // The clock fires on the main thread; hop to this queue from there. Background queues
    // created with create…() must outlive their delayed tasks, as with any queue.
    Clock::instance().schedule(delayMs, [this, task = std::move(task)]() mutable { async(std::move(task)); });
}

MainQueue& MainQueue::instance()
{
    // Never destroyed: an application object that goes at the program's exit (after the statics of
    // this library) still drops the tasks left in the queue when it is destroyed.
    static MainQueue* queue = new MainQueue;
    return *queue;
}

DispatchQueue& DispatchQueue::main()
{
    return MainQueue::instance();
}

DispatchQueue& DispatchQueue::global()
{
    static ConcurrentQueue* queue =
        new ConcurrentQueue(QStringLiteral("global"), std::max(4, QThread::idealThreadCount()));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(const QString& label)
{
    return std::make_shared<SerialQueue>(label);
}

namespace {

// The serial queues an application shares by name ("hid_queue"), one set per context.
struct NamedSerialQueues {
    std::mutex mutex;
    std::map<QString, std::shared_ptr<DispatchQueue>> queues;
};

} // namespace

std::shared_ptr<DispatchQueue> DispatchQueue::sharedSerial(const QString& label)
{
    const auto named =
        AppContext::current().get<NamedSerialQueues>([] { return std::make_shared<NamedSerialQueues>(); });
    std::lock_guard lock(named->mutex);
    std::shared_ptr<DispatchQueue>& queue = named->queues[label];
    if (!queue) {
        queue = createSerial(label);
    }
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createConcurrent(const QString& label, int maxThreads)
{
    return std::make_shared<ConcurrentQueue>(label, maxThreads);
}

} // namespace platform
