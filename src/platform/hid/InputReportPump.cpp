#include "platform/hid/InputReportPump.h"

#include "platform/core/DispatchQueue.h"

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
        queue_.emplace_back(std::move(device), std::move(report));
        if (!drainScheduled_) {
            drainScheduled_ = true;
            schedule = true;
        }
    }
    if (schedule) {
        std::weak_ptr<InputReportPump> weakSelf = shared_from_this();
        DispatchQueue::main().async([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->drain();
            }
        });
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

void InputReportPump::drain()
{
    if (draining_) {
        return; // a delivery further up the stack is draining already and keeps the order
    }
    draining_ = true;
    auto keepAlive = shared_from_this();
    for (;;) {
        std::pair<HidDeviceRef, QByteArray> next;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) {
                drainScheduled_ = false;
                break;
            }
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        if (handler_) {
            handler_(next.first, next.second);
        }
    }
    draining_ = false;
}

} // namespace platform
