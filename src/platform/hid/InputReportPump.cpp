/*
 * Moves input reports from reader threads to a handler on the main thread through one
 * mutex-guarded queue. A post or a release schedules a drain unless one is already due; the drain
 * and the early delivery for a departing device both take reports through deliverOldest(), with
 * sequence numbers marking how far each may go. The mutex is not held while the handler runs, so
 * the handler may call back into the pump.
 */
#include "platform/hid/InputReportPump.h"

#include "platform/core/DispatchQueue.h"

#include <limits>

namespace platform {

void InputReportPump::setHandler(Handler handler)
{
    handler_ = std::move(handler);
}

void InputReportPump::post(HidDeviceRef device, QByteArray report)
{
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({nextSequence_++, std::move(device), std::move(report)});
        if (!drainScheduled_ && !held_) {
            drainScheduled_ = true;
            schedule = true;
        }
    }
    if (schedule) {
        scheduleDrain();
    }
}

void InputReportPump::clear()
{
    std::lock_guard lock(mutex_);
    queue_.clear();
}

std::size_t InputReportPump::pending() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void InputReportPump::hold()
{
    std::lock_guard lock(mutex_);
    held_ = true;
}

void InputReportPump::release()
{
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        if (!drainScheduled_ && !queue_.empty()) {
            drainScheduled_ = true;
            schedule = true;
        }
    }
    if (schedule) {
        scheduleDrain();
    }
}

void InputReportPump::scheduleDrain()
{
    // A weak reference, so that a queued task does not keep a discarded pump alive.
    std::weak_ptr<InputReportPump> weakSelf = shared_from_this();
    DispatchQueue::main().async([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->drain();
        }
    });
}

void InputReportPump::drain()
{
    if (draining_) {
        return; // a delivery further up the stack is draining already and keeps the order
    }
    draining_ = true;
    // The handler may drop the last outside reference to the pump, whose members are still used
    // after it returns.
    auto keepAlive = shared_from_this();
    while (deliverOldest(std::numeric_limits<std::uint64_t>::max(), true)) {
    }
    draining_ = false;
}

void InputReportPump::deliverPendingOf(const HidDeviceRef& device)
{
    // With 4(A), 5(B), 6(A), 7(B) waiting, a call for A finds 6, delivers 4, 5 and 6 and leaves 7.
    // Reports posted meanwhile get higher numbers, so the loop ends.
    std::uint64_t last = 0; // sequences start at 1
    {
        std::lock_guard lock(mutex_);
        for (const Pending& entry : queue_) {
            if (entry.device == device) {
                last = entry.sequence;
            }
        }
    }
    if (last == 0) {
        return;
    }
    auto keepAlive = shared_from_this();
    while (deliverOldest(last, false)) {
    }
}

bool InputReportPump::deliverOldest(std::uint64_t lastSequence, bool scheduledDelivery)
{
    Pending next;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty() || queue_.front().sequence > lastSequence || (scheduledDelivery && held_)) {
            // Cleared under the same lock as the check, so a concurrent post() either is seen here
            // or schedules anew. The early delivery leaves the flag alone, as a scheduled drain
            // may still be due.
            if (scheduledDelivery) {
                drainScheduled_ = false; // a later post() or release() schedules the next delivery
            }
            return false;
        }
        next = std::move(queue_.front());
        queue_.pop_front();
    }
    // The report has left the queue already: without a handler it is dropped.
    if (handler_) {
        handler_(next.device, next.report);
    }
    return true;
}

} // namespace platform
