#pragma once

#include "platform/keychain/Keychain.h"

#include <QMap>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

// A keyring in memory, for tests only (the application has no fallback that keeps secrets in the
// clear). `reachable` false behaves like a desktop without a keyring: reads give nothing and
// writes fail.
//
// A slow keyring: with setAnswerDelayMs() every call answers that much host time after it was made
// (the caller waits, as it does behind an unlock prompt); between hold() and release() every call
// waits for the release.
//
// Threads: any thread.
class MemoryKeychain final : public platform::Keychain {
public:
    std::optional<QString> readPassword(const QString& key) override
    {
        waitForAnswer();
        std::lock_guard lock(mutex_);
        ++reads_;
        if (!reachable_ || !items_.contains(key)) {
            return std::nullopt;
        }
        return items_.value(key);
    }

    [[nodiscard]] bool writePassword(const QString& key, const QString& secret) override
    {
        waitForAnswer();
        std::lock_guard lock(mutex_);
        if (!reachable_) {
            return false;
        }
        items_.insert(key, secret);
        return true;
    }

    [[nodiscard]] bool deletePassword(const QString& key) override
    {
        waitForAnswer();
        std::lock_guard lock(mutex_);
        if (!reachable_) {
            return false;
        }
        items_.remove(key);
        return true;
    }

    bool answersAtOnce() const override
    {
        std::lock_guard lock(answerMutex_);
        return answerDelayMs_ == 0 && !held_;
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

    void setAnswerDelayMs(int ms)
    {
        std::lock_guard lock(answerMutex_);
        answerDelayMs_ = ms;
    }
    void hold()
    {
        std::lock_guard lock(answerMutex_);
        held_ = true;
    }
    void release()
    {
        {
            std::lock_guard lock(answerMutex_);
            held_ = false;
        }
        answered_.notify_all();
    }
    // How many calls wait for their answer now.
    int waiting() const
    {
        std::lock_guard lock(answerMutex_);
        return waiting_;
    }

private:
    void waitForAnswer()
    {
        std::unique_lock lock(answerMutex_);
        ++waiting_;
        const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerDelayMs_);
        answered_.wait_until(lock, due, [] { return false; });
        answered_.wait(lock, [this] { return !held_; });
        --waiting_;
    }

    mutable std::mutex answerMutex_;
    std::condition_variable answered_;
    int answerDelayMs_ = 0;
    bool held_ = false;
    int waiting_ = 0;
    mutable std::mutex mutex_;
    QMap<QString, QString> items_;
    bool reachable_ = true;
    int reads_ = 0;
};

} // namespace testsupport
