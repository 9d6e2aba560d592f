#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/power/PowerInhibitor.h"

#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>

namespace testsupport {

// A keep-awake backend that grants every inhibition and counts what is asked of it, so a test can
// tell how many are held and that each was given back exactly once. The display's inhibitions
// (inhibit()) and the session's end (inhibitSessionEnd()) are counted apart.
//
// The application asks its inhibitor on the power queue and hears the answers on the main queue:
// held() and sessionEndHeld() first let that work run to its end (on the main thread: with the
// events it posts), so they tell what is held once the program has settled.
//
// Threads: any thread.
class CountingInhibitor final : public platform::PowerInhibitor {
public:
    std::optional<Handle> inhibit(const QString&, const QString& reason) override
    {
        {
            std::lock_guard lock(mutex_);
            lastReason_ = reason;
        }
        return static_cast<Handle>(++inhibits);
    }
    std::optional<Granted> inhibitSessionEnd(const QString&, const QString& reason) override
    {
        std::lock_guard lock(mutex_);
        lastSessionEndReason_ = reason;
        const auto handle = static_cast<Handle>(kSessionEndHandles + ++sessionEndInhibits);
        sessionEndHandles_.insert(handle);
        return Granted{handle, Mode::Block};
    }
    bool release(Handle handle) override
    {
        {
            std::lock_guard lock(mutex_);
            if (sessionEndHandles_.erase(handle) != 0) {
                ++sessionEndReleases;
                return true;
            }
        }
        ++releases;
        return true;
    }
    void watchSessionEnd(std::function<void(SessionEnd)>) override {}

    int held() const
    {
        settle();
        return inhibits.load() - releases.load();
    }
    int sessionEndHeld() const
    {
        settle();
        return sessionEndInhibits.load() - sessionEndReleases.load();
    }
    QString lastReason() const
    {
        std::lock_guard lock(mutex_);
        return lastReason_;
    }
    QString lastSessionEndReason() const
    {
        std::lock_guard lock(mutex_);
        return lastSessionEndReason_;
    }

    // Lets the power queue's work and the answers it sends the main thread run.
    static void settle()
    {
        const auto queue = platform::DispatchQueue::sharedSerial(QString::fromLatin1(kQueueLabel));
        const bool onMain = QCoreApplication::instance() != nullptr &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
        // An inhibition granted, its answer, the release it may lead to, and that one's answer.
        for (int round = 0; round < 4; ++round) {
            queue->sync([] {});
            if (!onMain) return;
            processPendingEvents();
        }
    }

    std::atomic_int inhibits{0};
    std::atomic_int releases{0};
    std::atomic_int sessionEndInhibits{0};
    std::atomic_int sessionEndReleases{0};

private:
    static constexpr Handle kSessionEndHandles = 1'000'000;
    mutable std::mutex mutex_;
    QString lastReason_;
    QString lastSessionEndReason_;
    std::set<Handle> sessionEndHandles_;
};

} // namespace testsupport
