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

// Which queue, if any, the current thread is running a task for.
thread_local const DispatchQueue* currentQueue = nullptr;

struct CurrentQueueScope {
    explicit CurrentQueueScope(const DispatchQueue* queue) : previous(currentQueue) { currentQueue = queue; }
    ~CurrentQueueScope() { currentQueue = previous; }
    const DispatchQueue* previous;
};

class MainQueue final : public DispatchQueue {
public:
    void async(Task task) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) {
            return;
        }
        QMetaObject::invokeMethod(
            app, [task = std::move(task)]() { task(); }, Qt::QueuedConnection);
    }

    void sync(Task task) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr || QThread::currentThread() == app->thread()) {
            task();
            return;
        }
        QMetaObject::invokeMethod(
            app, [&task]() { task(); }, Qt::BlockingQueuedConnection);
    }

    bool isCurrent() const override
    {
        QCoreApplication* app = QCoreApplication::instance();
        return app != nullptr && QThread::currentThread() == app->thread();
    }

    QString label() const override { return QStringLiteral("main"); }
};

class SerialQueue final : public DispatchQueue {
public:
    // The queue's thread starts with its first task: many queues are made at start-up (the update
    // engine's, the mute watch's) and some never get work in a run.
    explicit SerialQueue(QString label) : label_(std::move(label)) {}

    ~SerialQueue() override
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (!worker_.joinable()) {
            return;
        }
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach();
        } else {
            worker_.join();
        }
    }

    void async(Task task) override
    {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            if (!worker_.joinable()) {
                worker_ = std::thread([this] { run(); });
            }
        }
        wake_.notify_one();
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

    bool isCurrent() const override { return currentQueue == this; }
    QString label() const override { return label_; }

private:
    void run()
    {
        CurrentQueueScope scope(this);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) {
                return; // stopping and drained
            }
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    QString label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::thread worker_;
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

DispatchQueue& DispatchQueue::main()
{
    static MainQueue queue;
    return queue;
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
