#pragma once

#include "platform/keychain/Keychain.h"

#include <QMap>

#include <mutex>

namespace testsupport {

// A keyring in memory, for tests only (the application has no fallback that keeps secrets in the
// clear). `reachable` false behaves like a desktop without a keyring: reads give nothing and
// writes fail.
//
// Threads: any thread.
class MemoryKeychain final : public platform::Keychain {
public:
    std::optional<QString> readPassword(const QString& key) override
    {
        std::lock_guard lock(mutex_);
        ++reads_;
        if (!reachable_ || !items_.contains(key)) {
            return std::nullopt;
        }
        return items_.value(key);
    }

    [[nodiscard]] bool writePassword(const QString& key, const QString& secret) override
    {
        std::lock_guard lock(mutex_);
        if (!reachable_) {
            return false;
        }
        items_.insert(key, secret);
        return true;
    }

    [[nodiscard]] bool deletePassword(const QString& key) override
    {
        std::lock_guard lock(mutex_);
        if (!reachable_) {
            return false;
        }
        items_.remove(key);
        return true;
    }

    void setReachable(bool reachable)
    {
        std::lock_guard lock(mutex_);
        reachable_ = reachable;
    }
    QMap<QString, QString> items() const
    {
        std::lock_guard lock(mutex_);
        return items_;
    }
    int reads() const
    {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    mutable std::mutex mutex_;
    QMap<QString, QString> items_;
    bool reachable_ = true;
    int reads_ = 0;
};

} // namespace testsupport
