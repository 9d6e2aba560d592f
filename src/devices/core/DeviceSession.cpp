#include "devices/core/DeviceSession.h"

#include "devices/core/VXHIDDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/WorkLine.h"

#include <atomic>
#include <memory>
#include <utility>

namespace devices {

namespace {

// One thing the session does on the queue, in its turn.
struct Work {
    enum class Kind : std::uint8_t { Read, Write, Pause, Mark };
    Kind kind = Kind::Read;
    SettingKey setting{};
    QByteArray data{};
    std::uint8_t unit = 0;
    std::int64_t pauseMs = 0;
    // Write: what to send (the device's result goes to `done` on the main thread).
    std::function<int(VXHIDDevice&)> write{};
    DeviceSession::WriteResult done{};
    // Mark: runs on the queue when everything before it was done.
    std::function<void()> reached{};
    // Pause: taken only when this answers true in its turn (always when empty).
    std::function<bool()> when{};
};

} // namespace

// The session's line of work (what it asked for and not yet did, in order on its queue, pauses on
// its clock); cancelPending() leaves the line behind (dropped) and starts a new one.
struct DeviceSession::Line : platform::WorkLine {
    using WorkLine::WorkLine;

    // The session's steps as the line's items: reads and writes go to `device` in their turn, and a
    // write's result reaches its `done` on the main thread unless the line was dropped by then.
    void add(std::vector<Work> work, const std::shared_ptr<VXHIDDevice>& device)
    {
        std::vector<Item> items;
        items.reserve(work.size());
        for (Work& step : work) {
            switch (step.kind) {
                case Work::Kind::Read:
                    // A read's result is not looked at: a read that did not go out shows as a missing reply.
                    items.push_back(
                        {Kind::Work, 0, [device, setting = step.setting, data = step.data, unit = step.unit] {
                             (void)device->sendGet(setting, data, unit);
                         }});
                    break;
                case Work::Kind::Write:
                    items.push_back(
                        {Kind::Work, 0,
                         [device, line = weak_from_this(), write = std::move(step.write), done = std::move(step.done)] {
                             const int result = write(*device);
                             if (!done) return;
                             platform::DispatchQueue::main().async([line, done, result] {
                                 const auto current = line.lock();
                                 if (current && !current->dropped()) done(result);
                             });
                         }});
                    break;
                case Work::Kind::Pause:
                    items.push_back({Kind::Pause, step.pauseMs, {}, std::move(step.when)});
                    break;
                case Work::Kind::Mark:
                    items.push_back({Kind::Mark, 0, std::move(step.reached)});
                    break;
            }
        }
        WorkLine::add(std::move(items));
    }
};

struct DeviceSession::Awaiter {
    SettingKey setting{};
    std::optional<ReplyKind> kind; // any kind when empty
    ReplyResult done;
    platform::Clock::TimerId timer = 0;
};

DeviceSession::DeviceSession(std::shared_ptr<VXHIDDevice> device, std::shared_ptr<platform::DispatchQueue> queue,
                             std::shared_ptr<platform::Clock> clock)
    : device_(std::move(device)), queue_(std::move(queue)), clock_(clock ? std::move(clock) : platform::Clock::shared())
{
    line_ = std::make_shared<Line>(queue_, clock_);
    DeviceListener listener;
    // The subscription ends with the session, on the main thread, where every event is delivered.
    listener.reply = [this](const DecodedReply& reply) { deliver(reply); };
    listener.report = [this](const QByteArray& report) {
        // Every reply's report comes just before the reply itself.
        replyDropped_ = noticeReader_ && noticeReader_(report) == NoticedReply::Dropped;
        if (reportHandler_) reportHandler_(report);
    };
    listener.closed = [this] {
        cancelPending();
        if (closedHandler_) closedHandler_();
    };
    subscription_ = device_->events().subscribe(std::move(listener));
}

DeviceSession::~DeviceSession()
{
    subscription_.cancel();
    line_->drop();
    for (const auto& [id, awaiter] : awaiters_) {
        if (awaiter.timer != 0) clock_->cancel(awaiter.timer);
    }
}

void DeviceSession::setHandler(SettingKey setting, std::function<void(const DecodedReply&)> handler)
{
    valueHandlers_[setting] = std::move(handler);
}

void DeviceSession::setAcknowledgementHandler(SettingKey setting, AcknowledgementHandler handler)
{
    acknowledgementHandlers_[setting] = std::move(handler);
}

void DeviceSession::onReply(std::function<void(const DecodedReply& reply)> handler)
{
    replyHandler_ = std::move(handler);
}

void DeviceSession::onReport(std::function<void(const QByteArray& report)> handler)
{
    reportHandler_ = std::move(handler);
}

void DeviceSession::onClosed(std::function<void()> handler)
{
    closedHandler_ = std::move(handler);
}

void DeviceSession::onBurstFinished(std::function<void()> handler)
{
    burstFinishedHandler_ = std::move(handler);
}

void DeviceSession::setNoticeReader(std::function<NoticedReply(const QByteArray& report)> reader)
{
    noticeReader_ = std::move(reader);
}

void DeviceSession::deliver(const DecodedReply& reply)
{
    // The family's notice may have said that this reply is no value.
    const bool dropped = std::exchange(replyDropped_, false);
    if (reply.kind == ReplyKind::Value) {
        const auto found = valueHandlers_.find(reply.setting);
        if (!dropped && found != valueHandlers_.end() && found->second) {
            found->second(reply);
        }
    } else if (const auto found = acknowledgementHandlers_.find(reply.setting);
               found != acknowledgementHandlers_.end() && found->second) {
        if (const auto answer = valueAs<Acknowledgement>(reply.value)) found->second(*answer);
    }
    if (replyHandler_) replyHandler_(reply);
    // The oldest awaiter of this reply gets it; each reply answers one awaiter.
    for (const auto& [id, awaiter] : awaiters_) {
        if (awaiter.setting == reply.setting && (!awaiter.kind || *awaiter.kind == reply.kind)) {
            finishAwaiter(id, reply);
            break;
        }
    }
}

std::uint64_t DeviceSession::await(SettingKey setting, std::optional<ReplyKind> kind, std::int64_t timeoutMs,
                                   ReplyResult done)
{
    const std::uint64_t id = nextAwaiter_++;
    Awaiter& awaiter = awaiters_[id];
    awaiter.setting = setting;
    awaiter.kind = kind;
    awaiter.done = std::move(done);
    awaiter.timer =
        clock_->schedule(std::max<std::int64_t>(0, timeoutMs), [this, id, alive = std::weak_ptr<int>(alive_)] {
            if (alive.expired()) return;
            if (auto found = awaiters_.find(id); found != awaiters_.end()) {
                found->second.timer = 0;
                finishAwaiter(id, std::nullopt);
            }
        });
    return id;
}

void DeviceSession::finishAwaiter(std::uint64_t id, const std::optional<DecodedReply>& reply)
{
    const auto found = awaiters_.find(id);
    if (found == awaiters_.end()) {
        return;
    }
    Awaiter awaiter = std::move(found->second);
    awaiters_.erase(found);
    if (awaiter.timer != 0) clock_->cancel(awaiter.timer);
    if (awaiter.done) awaiter.done(reply);
}

void DeviceSession::awaitReply(SettingKey setting, std::int64_t timeoutMs, ReplyResult done)
{
    (void)await(setting, ReplyKind::Value, timeoutMs, std::move(done));
}

void DeviceSession::sendBurst(const AnyBurst& burst)
{
    if (burst.empty()) {
        return;
    }
    std::vector<Work> work;
    std::optional<std::pair<SettingKey, ReplyKind>> lastAnswered;
    std::size_t lastSend = 0;
    for (const AnyStep& step : burst.steps) {
        switch (step.kind) {
            case StepKind::Pause:
                work.push_back({.kind = Work::Kind::Pause, .pauseMs = step.pauseAfterMs});
                lastAnswered.reset();
                continue;
            case StepKind::Read:
                lastSend = work.size();
                work.push_back(
                    {.kind = Work::Kind::Read, .setting = step.setting, .data = step.data, .unit = step.unit});
                lastAnswered = std::pair{step.setting, ReplyKind::Value};
                break;
            case StepKind::Write: {
                // Whether the device took the write, for a pause that follows only a write sent.
                auto sent = std::make_shared<std::atomic_bool>(false);
                auto write = [setting = step.setting, data = step.data, value = step.value, unit = step.unit,
                              sent](VXHIDDevice& device) {
                    const int result =
                        data.isEmpty() ? device.sendSet(setting, value, unit) : device.sendSetData(setting, data, unit);
                    sent->store(result == 0);
                    return result;
                };
                lastSend = work.size();
                work.push_back({.kind = Work::Kind::Write, .setting = step.setting, .write = std::move(write)});
                lastAnswered = std::pair{step.setting, ReplyKind::Acknowledgement};
                if (step.pauseOnlyIfSent && step.pauseAfterMs > 0) {
                    work.push_back({.kind = Work::Kind::Pause, .pauseMs = step.pauseAfterMs, .when = [sent] {
                                        return sent->load();
                                    }});
                    lastAnswered.reset();
                    continue;
                }
                break;
            }
        }
        if (step.pauseAfterMs > 0) {
            work.push_back({.kind = Work::Kind::Pause, .pauseMs = step.pauseAfterMs});
            lastAnswered.reset();
        }
    }
    // The burst's end. Ending with a read or a write: the answer to it, or the time-out; the
    // waiting starts on the main thread just before that step goes out, so that no answer can
    // arrive before it. Ending with a pause: the pause's end.
    Work end{.kind = Work::Kind::Mark};
    end.reached = [this, alive = std::weak_ptr<int>(alive_), line = std::weak_ptr<Line>(line_), lastAnswered] {
        platform::DispatchQueue::main().async([this, alive, line, lastAnswered] {
            const auto current = line.lock();
            if (alive.expired() || !current || current->dropped()) return;
            auto finished = [this, alive](const std::optional<DecodedReply>&) {
                if (!alive.expired() && burstFinishedHandler_) burstFinishedHandler_();
            };
            if (lastAnswered) {
                (void)await(lastAnswered->first, lastAnswered->second, kBurstReplyTimeoutMs, std::move(finished));
            } else {
                finished(std::nullopt);
            }
        });
    };
    if (lastAnswered) {
        work.insert(work.begin() + static_cast<std::ptrdiff_t>(lastSend), std::move(end));
    } else {
        work.push_back(std::move(end));
    }
    line_->add(std::move(work), device_);
}

void DeviceSession::send(std::function<int(VXHIDDevice& device)> write, WriteResult done)
{
    Work work{.kind = Work::Kind::Write, .write = std::move(write), .done = std::move(done)};
    std::vector<Work> one;
    one.push_back(std::move(work));
    line_->add(std::move(one), device_);
}

void DeviceSession::sendNumber(SettingKey setting, std::int64_t value, std::uint8_t unit, WriteResult done)
{
    send([setting, value, unit](VXHIDDevice& device) { return device.sendSet(setting, value, unit); }, std::move(done));
}

void DeviceSession::sendText(SettingKey setting, QString text, std::uint8_t unit, WriteResult done)
{
    send([setting, text = std::move(text),
          unit](VXHIDDevice& device) { return device.sendSetText(setting, text, unit); },
         std::move(done));
}

void DeviceSession::sendData(SettingKey setting, QByteArray data, std::uint8_t unit, WriteResult done)
{
    send([setting, data = std::move(data),
          unit](VXHIDDevice& device) { return device.sendSetData(setting, data, unit); },
         std::move(done));
}

void DeviceSession::whenSent(std::function<void(bool sent)> done, std::int64_t timeoutMs)
{
    line_->whenReached(std::move(done), timeoutMs, alive_);
}

void DeviceSession::cancelPending()
{
    line_->drop();
    line_ = std::make_shared<Line>(queue_, clock_);
}

int DeviceSession::pending() const
{
    return line_->pending();
}

} // namespace devices
