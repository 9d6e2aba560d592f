/*
 * Builds a repeating or one-time timer from single callbacks on the shared clock: a repeating one
 * arms the next as it fires, and pending_ holds the outstanding id, or 0.
 */
#include "platform/core/ClockTimer.h"

namespace platform {

ClockTimer::ClockTimer(QObject* owner) : QObject(owner) {}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::start(std::int64_t intervalMs, bool repeating)
{
    // Comes before clock_ is replaced, since the old id must be cancelled on the clock that issued
    // it.
    stop();
    intervalMs_ = intervalMs;
    repeating_ = repeating;
    active_ = true;
    clock_ = Clock::shared();
    arm();
}

void ClockTimer::stop()
{
    if (pending_ != 0 && clock_) {
        clock_->cancel(pending_);
    }
    pending_ = 0;
    active_ = false;
}

void ClockTimer::arm()
{
    QPointer<ClockTimer> self(this);
    pending_ = clock_->schedule(intervalMs_, [self]() {
        if (self.isNull() || !self->active_) {
            return;
        }
        // Settled before the signal, so a slot's stop() or start() has the last word.
        self->pending_ = 0;
        if (self->repeating_) {
            self->arm();
        } else {
            self->active_ = false;
        }
        emit self->timeout();
    });
}

void ClockTimer::singleShot(std::int64_t delayMs, QObject* context, std::function<void()> callback)
{
    QPointer<QObject> guard(context);
    const bool hasContext = context != nullptr;
    Clock::instance().schedule(delayMs, [guard, hasContext, callback = std::move(callback)]() {
        if (hasContext && guard.isNull()) {
            return;
        }
        callback();
    });
}

} // namespace platform
