#pragma once

#include "platform/power/PowerInhibitor.h"

#include <QString>

#include <atomic>
#include <mutex>

namespace testsupport {

// A keep-awake backend that grants every inhibition and counts what is asked of it, so a test can
// tell how many are held and that each was given back exactly once.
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
    bool release(Handle) override
    {
        ++releases;
        return true;
    }

    int held() const { return inhibits.load() - releases.load(); }
    QString lastReason() const
    {
        std::lock_guard lock(mutex_);
        return lastReason_;
    }

    std::atomic_int inhibits{0};
    std::atomic_int releases{0};

private:
    mutable std::mutex mutex_;
    QString lastReason_;
};

} // namespace testsupport
