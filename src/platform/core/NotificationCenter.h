#pragma once

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    QVariantMap userInfo;
    QVariant object; // the poster, when it names itself
};

// The process-wide notification centre: named notifications with a QVariantMap payload,
// delivered synchronously on the posting thread to every observer of that name.
//
// Threads: any thread may add, remove and post. An observer removed while a post is running
// (by itself or another observer, on any thread) is not called afterwards; a call already
// running on another thread finishes. An observer tied
// to a QObject context is dropped when the context is destroyed.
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
    struct Entry {
        Token token = 0;
        QString name;
        Observer observer;
        bool hasContext = false;
        QPointer<QObject> context;
        std::atomic_bool active{true};
    };

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
};

} // namespace platform
