#pragma once

#include <QPointer>
#include <QString>
#include <QThread>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class DispatchQueue;

struct Notification {
    QString name;
    QVariantMap userInfo;
    QVariant object; // the poster, when it names itself
};

// The process-wide notification centre: named notifications with a QVariantMap payload, delivered
// to every observer of that name.
//
// Where an observer runs: an observer tied to a QObject context runs on the thread the context
// lived on when the observer was added: at once when the post is made there, queued to it (in
// posting order) when the post comes from another thread, so a page that observes on the main
// thread never hops there itself. A delivery to the main thread goes through the main queue, in
// one order with the work queued there (DispatchQueue::main()); one to a worker thread through
// the queue of its context (ContextQueue). An observer without a context runs synchronously on
// the posting thread.
//
// Threads: any thread may add, remove and post. An observer removed while a post is running, or
// while its queued delivery waits (by itself or another observer, on any thread), is not called
// afterwards; a call already running on another thread finishes. An observer tied to a QObject
// context is dropped when the context is destroyed, also from deliveries already queued; destroy
// a context on its own thread.
class NotificationCenter {
public:
    using Token = std::uint64_t;
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    Token addObserver(const QString& name, Observer observer, QObject* context = nullptr);
    void removeObserver(Token token);
    // Removes every observer tied to `context`.
    void removeObservers(const QObject* context);
    void post(const QString& name, const QVariantMap& userInfo = {}, const QVariant& object = {});
    std::size_t observerCount(const QString& name) const;

private:
    struct Entry;
    static void deliverOnContextThread(const std::shared_ptr<Entry>& entry, const Notification& notification);

    struct Entry {
        Token token = 0;
        QString name;
        Observer observer;
        bool hasContext = false;
        QPointer<QObject> context;
        QThread* contextThread = nullptr;
        // The queue of a context that lives on another thread than the main one; set before the
        // entry is shared.
        std::shared_ptr<DispatchQueue> contextQueue;
        std::atomic_bool active{true};
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};

} // namespace platform
