#include "platform/core/WorkLine.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

#include <algorithm>
#include <utility>

namespace platform {

WorkLine::WorkLine(std::shared_ptr<DispatchQueue> queue, std::shared_ptr<Clock> clock)
    : queue_(std::move(queue)), clock_(std::move(clock))
{
}

void WorkLine::add(std::vector<Item> items)
{
    bool start = false;
    {
        std::lock_guard lock(mutex_);
        for (Item& item : items) {
            if (item.kind == Kind::Work) pending_.fetch_add(1);
            items_.push_back(std::move(item));
        }
        start = !pumping_ && !items_.empty();
        pumping_ = pumping_ || start;
    }
    if (start) {
        queue_->async([self = shared_from_this()] { pump(self); });
    }
}

void WorkLine::drop()
{
    std::lock_guard lock(mutex_);
    dropped_.store(true);
    items_.clear();
    pending_.store(0);
}

void WorkLine::pump(const std::shared_ptr<WorkLine>& line)
{
    for (;;) {
        Item item;
        {
            std::lock_guard lock(line->mutex_);
            if (line->dropped_.load() || line->items_.empty()) {
                line->pumping_ = false;
                return;
            }
            item = std::move(line->items_.front());
            line->items_.pop_front();
        }
        switch (item.kind) {
            case Kind::Work:
                item.run();
                line->pending_.fetch_sub(1);
                break;
            case Kind::Mark:
                item.run();
                break;
            case Kind::Pause:
                if (item.pauseMs > 0 && (!item.when || item.when())) {
                    line->clock_->schedule(item.pauseMs, [line] { line->queue_->async([line] { pump(line); }); });
                    return; // still pumping: the clock brings the pump back
                }
                break;
        }
    }
}

void WorkLine::whenReached(std::function<void(bool reached)> done, std::int64_t timeoutMs, std::weak_ptr<int> alive)
{
    // Shared by the mark on the queue and the time-out on the clock; whichever comes first calls.
    struct Waiting {
        std::function<void(bool)> done;
        Clock::TimerId timer = 0;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->done = std::move(done);
    auto finish = [waiting, clock = clock_, alive = std::move(alive)](bool reached) {
        if (!waiting->done) return;
        auto callback = std::move(waiting->done);
        waiting->done = nullptr;
        if (waiting->timer != 0) clock->cancel(waiting->timer);
        if (!alive.expired()) callback(reached);
    };
    waiting->timer = clock_->schedule(std::max<std::int64_t>(0, timeoutMs), [finish] { finish(false); });
    add({{Kind::Mark, 0, [finish] { DispatchQueue::main().async([finish] { finish(true); }); }}});
}

} // namespace platform
