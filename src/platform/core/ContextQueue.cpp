#include "platform/core/ContextQueue.h"

#include <QMetaObject>
#include <QThread>

#include <future>

namespace platform {

ContextQueue::ContextQueue(QObject* context) : thread_(context->thread())
{
    waiting_->context = context;
    // Direct: emitted on the object's thread while it is still whole, before Qt drops the calls
    // posted to it. The connection goes with the object.
    QObject::connect(
        context, &QObject::destroyed, context, [waiting = waiting_] { waiting->contextDestroyed(); },
        Qt::DirectConnection);
}

void ContextQueue::async(Task task)
{
    std::lock_guard lock(waiting_->mutex);
    if (waiting_->context == nullptr) {
        return;
    }
    waiting_->tasks.push_back(std::move(task));
    // One call per task, posted in the order of the tasks (see DispatchQueue.cpp's main queue).
    QMetaObject::invokeMethod(
        waiting_->context, [waiting = waiting_] { waiting->runNext(); }, Qt::QueuedConnection);
}

void ContextQueue::sync(Task task)
{
    if (isCurrent()) {
        task();
        return;
    }
    // The end is the task's going, run or dropped with the object: the waiter never hangs on an
    // object that went meanwhile.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::shared_ptr<void> ender(nullptr, [done](void*) { done->set_value(); });
    async([&task, ender = std::move(ender)] { task(); });
    ended.wait();
}

bool ContextQueue::isCurrent() const
{
    return QThread::currentThread() == thread_;
}

QString ContextQueue::label() const
{
    return QStringLiteral("context");
}

void ContextQueue::Waiting::runNext()
{
    Task task;
    {
        std::lock_guard lock(mutex);
        if (tasks.empty()) {
            return;
        }
        task = std::move(tasks.front());
        tasks.pop_front();
    }
    task();
}

void ContextQueue::Waiting::contextDestroyed()
{
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex);
        context = nullptr;
        dropped.swap(tasks);
    }
}

} // namespace platform
