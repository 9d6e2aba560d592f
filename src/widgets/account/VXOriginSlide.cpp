/*
 * Frame ticks and a separate end tick both call step(), which places the view by the clock time
 * since start(), not by counting ticks. A late tick therefore costs smoothness but not accuracy.
 * Once the time is up, step() stops both timers, sets the exact target and then runs the
 * completion, so isRunning() is already false inside it.
 */
#include "widgets/account/VXOriginSlide.h"

#include "platform/core/Clock.h"
#include "platform/core/ClockTimer.h"
#include "widgets/account/DisableScrollView.h"

#include <cmath>
#include <numbers>

namespace {
constexpr std::int64_t kFrameMs = 16;
}

VXOriginSlide::VXOriginSlide(DisableScrollView* view) : QObject(view), view_(view)
{
    timer_ = new platform::ClockTimer(this);
    connect(timer_, &platform::ClockTimer::timeout, this, [this] { step(); });
    end_ = new platform::ClockTimer(this);
    connect(end_, &platform::ClockTimer::timeout, this, [this] { step(); });
}

bool VXOriginSlide::isRunning() const
{
    return timer_->isActive();
}

void VXOriginSlide::start(QPointF target, std::int64_t durationMs, std::function<void()> completion)
{
    if (!view_) {
        return;
    }
    from_ = view_->visibleOrigin();
    target_ = target;
    startMs_ = platform::Clock::instance().nowMs();
    durationMs_ = durationMs;
    completion_ = std::move(completion);
    // With no duration the target is set and the completion runs before start() returns.
    if (durationMs <= 0) {
        timer_->stop();
        end_->stop();
        step();
        return;
    }
    timer_->start(kFrameMs);
    end_->start(durationMs, false);
}

void VXOriginSlide::step()
{
    if (!view_) {
        timer_->stop();
        end_->stop();
        return;
    }
    const std::int64_t elapsed = platform::Clock::instance().nowMs() - startMs_;
    if (durationMs_ <= 0 || elapsed >= durationMs_) {
        timer_->stop();
        end_->stop();
        view_->setVisibleOrigin(target_);
        // Taken out of the member first, because the completion may call start() and store a new
        // one, which clearing afterwards would wipe.
        if (auto completion = std::move(completion_)) {
            completion_ = nullptr;
            completion();
        }
        return;
    }
    const qreal t = static_cast<qreal>(elapsed) / static_cast<qreal>(durationMs_);
    // Half a cosine wave: t = 0.25 gives about 0.146 and t = 0.5 gives 0.5, so both ends are slow.
    const qreal eased = (1 - std::cos(t * std::numbers::pi)) / 2;
    view_->setVisibleOrigin(from_ + (target_ - from_) * eased);
}
