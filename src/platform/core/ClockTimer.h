#pragma once

#include "platform/core/Clock.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace platform {

// A timer owned by the page or view that uses it: it stops when its owner is destroyed, and it
// runs on the platform clock, so tests drive it with a VirtualClock.
//
// Threads: main thread only; timeout() is emitted on the main thread.
class ClockTimer : public QObject {
    Q_OBJECT
public:
    explicit ClockTimer(QObject* owner = nullptr);
    ~ClockTimer() override;

    void start(std::int64_t intervalMs, bool repeating = true);
    void stop();
    bool isActive() const { return active_; }
    std::int64_t intervalMs() const { return intervalMs_; }

    // Runs `callback` once after `delayMs` unless `context` has been destroyed by then.
    static void singleShot(std::int64_t delayMs, QObject* context, std::function<void()> callback);

signals:
    void timeout();

private:
    void arm();

    bool active_ = false;
    bool repeating_ = true;
    std::int64_t intervalMs_ = 0;
    Clock::TimerId pending_ = 0;
    std::shared_ptr<Clock> clock_;
};

} // namespace platform
