#include "platform/core/Clock.h"

#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <thread>

namespace platform {

Clock& Clock::instance()
{
    return *shared();
}

std::shared_ptr<Clock> Clock::shared()
{
    return AppContext::current().get<Clock>([] { return std::make_shared<RealClock>(); });
}

void Clock::setInstance(std::shared_ptr<Clock> clock)
{
    // An empty clock puts the real one back on next use.
    AppContext::current().set<Clock>(std::move(clock));
}

// ---- RealClock

std::int64_t RealClock::nowMs()
{
    static QElapsedTimer origin = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return origin.elapsed();
}

QDateTime RealClock::currentDateTime()
{
    return QDateTime::currentDateTime();
}

std::int64_t RealClock::currentMSecsSinceEpoch()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void RealClock::sleepMs(std::int64_t delayMs)
{
    if (delayMs > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
}

Clock::TimerId RealClock::schedule(std::int64_t delayMs, std::function<void()> callback)
{
    const TimerId id = nextId_++;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    {
        std::lock_guard lock(pending_->mutex);
        pending_->cancelled[id] = cancelled;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        return id;
    }
    const int delay = static_cast<int>(std::max<std::int64_t>(0, delayMs));
    auto fire = [pending = pending_, id, cancelled, callback = std::move(callback)]() {
        {
            std::lock_guard lock(pending->mutex);
            pending->cancelled.erase(id);
        }
        if (!cancelled->load()) {
            callback();
        }
    };
    // Timers must be started on the thread that owns them: hop to the main thread first (through the
    // main queue, whose hand-off the thread checker sees).
    DispatchQueue::main().async([app, delay, fire = std::move(fire)]() { QTimer::singleShot(delay, app, fire); });
    return id;
}

void RealClock::cancel(TimerId id)
{
    std::lock_guard lock(pending_->mutex);
    auto found = pending_->cancelled.find(id);
    if (found != pending_->cancelled.end()) {
        found->second->store(true);
        pending_->cancelled.erase(found);
    }
}

// ---- VirtualClock

VirtualClock::VirtualClock(QDateTime start) : start_(std::move(start)) {}

std::int64_t VirtualClock::nowMs()
{
    std::lock_guard lock(mutex_);
    return now_;
}

QDateTime VirtualClock::currentDateTime()
{
    std::lock_guard lock(mutex_);
    return start_.addMSecs(now_).toLocalTime();
}

std::int64_t VirtualClock::currentMSecsSinceEpoch()
{
    std::lock_guard lock(mutex_);
    return start_.toMSecsSinceEpoch() + now_;
}

void VirtualClock::sleepMs(std::int64_t delayMs)
{
    std::unique_lock lock(mutex_);
    if (delayMs <= 0) {
        return;
    }
    slept_ += delayMs;
    if (autoAdvance_) {
        now_ += delayMs;
        changed_.notify_all();
        return;
    }
    const std::int64_t wakeAt = now_ + delayMs;
    const auto sleeper = sleepers_.insert(wakeAt);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= wakeAt || autoAdvance_; });
    sleepers_.erase(sleeper);
}

Clock::TimerId VirtualClock::schedule(std::int64_t delayMs, std::function<void()> callback)
{
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    timers_.emplace(std::make_pair(now_ + std::max<std::int64_t>(0, delayMs), id), std::move(callback));
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    std::function<void()> cancelled; // destroyed after the lock is released, like a fired callback
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            cancelled = std::move(it->second);
            timers_.erase(it);
            return;
        }
    }
}

Clock::WaitId VirtualClock::beginWait(std::int64_t wakeAtMs)
{
    std::lock_guard lock(mutex_);
    const WaitId id = nextWaitId_++;
    waiters_.emplace(id, wakeAtMs);
    return id;
}

void VirtualClock::endWait(WaitId id)
{
    std::lock_guard lock(mutex_);
    waiters_.erase(id);
}

void VirtualClock::advanceMs(std::int64_t deltaMs)
{
    std::unique_lock lock(mutex_);
    const std::int64_t target = now_ + std::max<std::int64_t>(0, deltaMs);
    // Callbacks may schedule further callbacks; anything due before the target still runs.
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto node = timers_.extract(timers_.begin());
        now_ = std::max(now_, node.key().first);
        changed_.notify_all();
        std::function<void()> callback = std::move(node.mapped());
        lock.unlock();
        callback();
        // The callback may own the last reference to something whose destructor reads this
        // clock (a record that logs, a timer that cancels itself): destroy it before locking.
        callback = nullptr;
        lock.lock();
    }
    now_ = std::max(now_, target);
    changed_.notify_all();
}

void VirtualClock::setAutoAdvance(bool on)
{
    std::lock_guard lock(mutex_);
    autoAdvance_ = on;
    changed_.notify_all();
}

std::int64_t VirtualClock::sleptMs() const
{
    std::lock_guard lock(mutex_);
    return slept_;
}

int VirtualClock::sleepingThreads() const
{
    std::lock_guard lock(mutex_);
    // Auto-advance lets no sleeper block, but a wait for a callback still waits for someone to move time.
    const auto sleeping = autoAdvance_ ? 0 : std::distance(sleepers_.upper_bound(now_), sleepers_.end());
    const auto waiting = std::ranges::count_if(waiters_, [this](const auto& waiter) { return waiter.second > now_; });
    return static_cast<int>(sleeping + waiting);
}

std::size_t VirtualClock::pendingCallbacks() const
{
    std::lock_guard lock(mutex_);
    return timers_.size();
}

} // namespace platform
