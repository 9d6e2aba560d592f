/*
 * Keeps a list of observers by name and calls the matching ones for each posted notification. An
 * observer with no context, or whose context belongs to the posting thread, runs inside post();
 * the others are queued to their context's thread and may run after post() has returned. mutex_
 * guards the list and the token counter, and observers are called outside it. An entry is shared
 * between the list, running posts and queued deliveries, so removal clears its active flag as well
 * as erasing it.
 */
#include "platform/core/NotificationCenter.h"

#include "platform/core/ContextQueue.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>

namespace platform {

namespace {

bool isMainThread(const QThread* thread)
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application != nullptr && thread == application->thread();
}

} // namespace

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: contexts that go during program exit still reach removeObserver() through
    // their destroyed connection.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString& name, Observer observer, QObject* context)
{
    auto entry = std::make_shared<Entry>();
    entry->name = name;
    entry->observer = std::move(observer);
    entry->hasContext = context != nullptr;
    entry->context = context;
    // Recorded once, and post() compares against it, so a context must be on its final thread
    // before it is registered.
    entry->contextThread = context != nullptr ? context->thread() : nullptr;
    if (context != nullptr && !isMainThread(entry->contextThread)) {
        entry->contextQueue = std::make_shared<ContextQueue>(context);
    }
    Token token = 0;
    {
        std::lock_guard lock(mutex_);
        token = nextToken_++;
        entry->token = token;
        entries_.push_back(entry);
    }
    if (context != nullptr) {
        QObject::connect(
            context, &QObject::destroyed, context, [this, token]() { removeObserver(token); }, Qt::DirectConnection);
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    // Outlives the lock below, so if this is the last reference, the observer's captures are
    // destroyed with mutex_ released.
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard lock(mutex_);
        auto found =
            std::find_if(entries_.begin(), entries_.end(), [token](const auto& e) { return e->token == token; });
        if (found == entries_.end()) {
            return;
        }
        removed = *found;
        entries_.erase(found);
    }
    removed->active = false;
}

void NotificationCenter::removeObservers(const QObject* context)
{
    std::vector<Token> tokens;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            // hasContext keeps a null argument from matching observers registered without a
            // context.
            if (entry->hasContext && entry->context.data() == context) {
                tokens.push_back(entry->token);
            }
        }
    }
    // removeObserver() takes mutex_ and erases from entries_, hence the second pass.
    for (Token token : tokens) {
        removeObserver(token);
    }
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, const QVariant& object)
{
    // A snapshot, so observers may add or remove entries while it is walked: one added meanwhile
    // misses this notification, one removed is skipped by its active flag.
    std::vector<std::shared_ptr<Entry>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : entries_) {
            if (entry->name == name) {
                targets.push_back(entry);
            }
        }
    }
    const Notification notification{name, userInfo, object};
    for (const auto& entry : targets) {
        if (!entry->active || (entry->hasContext && entry->context.isNull())) {
            continue;
        }
        if (entry->hasContext && entry->contextThread != QThread::currentThread()) {
            deliverOnContextThread(entry, notification);
            continue;
        }
        entry->observer(notification);
    }
}

void NotificationCenter::deliverOnContextThread(const std::shared_ptr<Entry>& entry, const Notification& notification)
{
    // Captures copies, because post() may have returned and the entry left the list by then.
    DispatchQueue::Task delivery = [entry, notification] {
        // On the context's thread now, where the context is destroyed: this check cannot race.
        if (entry->active && !entry->context.isNull()) {
            entry->observer(notification);
        }
    };
    // The main queue lives as long as the main thread's event loop, so a main-thread context is
    // reached through it, never through a context that may be going away meanwhile; its work and
    // these deliveries then run in the one order they were posted in.
    if (isMainThread(entry->contextThread)) {
        DispatchQueue::main().async(std::move(delivery));
    } else if (entry->contextQueue) {
        entry->contextQueue->async(std::move(delivery));
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name == name; }));
}

} // namespace platform
