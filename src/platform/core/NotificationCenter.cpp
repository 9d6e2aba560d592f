#include "platform/core/NotificationCenter.h"

#include <QObject>

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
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
            if (entry->hasContext && entry->context.data() == context) {
                tokens.push_back(entry->token);
            }
        }
    }
    for (Token token : tokens) {
        removeObserver(token);
    }
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo, const QVariant& object)
{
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
        entry->observer(notification);
    }
}

std::size_t NotificationCenter::observerCount(const QString& name) const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name == name; }));
}

} // namespace platform
