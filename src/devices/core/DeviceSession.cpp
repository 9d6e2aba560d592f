#include "devices/core/DeviceSession.h"

#include "devices/core/VXHIDDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"

namespace devices {

namespace {

// One burst on its way: everything its steps use, so that it runs on after its session ended
// (finding `dropped` set, it then sends nothing more).
struct BurstRun {
    std::shared_ptr<VXHIDDevice> device;
    std::shared_ptr<platform::DispatchQueue> queue;
    std::vector<ReadStep> steps;
    std::shared_ptr<const std::atomic_bool> dropped;
    std::shared_ptr<std::atomic_int> pending;
};

// Sends the steps from `index` on, on the run's queue; a pause hands the rest to the platform
// clock, which brings it back to the queue when it is over.
void sendFrom(const std::shared_ptr<const BurstRun>& run, std::size_t index)
{
    for (; index < run->steps.size(); ++index) {
        if (run->dropped->load()) {
            return;
        }
        const ReadStep& step = run->steps[index];
        // A read's result is not looked at: a read that did not go out shows as a missing reply.
        (void)run->device->sendGet(step.setting, step.data, step.unit);
        run->pending->fetch_sub(1);
        if (step.pauseAfterMs > 0 && index + 1 < run->steps.size()) {
            platform::Clock::instance().schedule(step.pauseAfterMs, [run, next = index + 1] {
                run->queue->async([run, next] { sendFrom(run, next); });
            });
            return;
        }
    }
}

} // namespace

ReadBurst ReadBurst::paced(std::int64_t pauseMs, std::initializer_list<ReadStep> steps)
{
    ReadBurst burst{std::vector<ReadStep>(steps)};
    for (std::size_t index = 0; index < burst.steps.size(); ++index) {
        burst.steps[index].pauseAfterMs = index + 1 < burst.steps.size() ? pauseMs : 0;
    }
    return burst;
}

DeviceSession::DeviceSession(std::shared_ptr<VXHIDDevice> device, std::shared_ptr<platform::DispatchQueue> queue)
    : device_(std::move(device)),
      queue_(std::move(queue)),
      dropped_(std::make_shared<std::atomic_bool>(false)),
      pending_(std::make_shared<std::atomic_int>(0))
{
    DeviceListener listener;
    // The subscription ends with the session, on the main thread, where every event is delivered.
    listener.reply = [this](const DecodedReply& reply) { deliver(reply); };
    listener.report = [this](const QByteArray& report) {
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
    dropped_->store(true);
}

void DeviceSession::on(SettingId setting, ValueHandler handler)
{
    valueHandlers_[setting] = std::move(handler);
}

void DeviceSession::onAcknowledgement(SettingId setting, AcknowledgementHandler handler)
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

void DeviceSession::deliver(const DecodedReply& reply) const
{
    if (reply.kind == ReplyKind::Value) {
        if (const auto found = valueHandlers_.find(reply.setting); found != valueHandlers_.end() && found->second) {
            found->second(reply.value);
        }
    } else if (const auto found = acknowledgementHandlers_.find(reply.setting);
               found != acknowledgementHandlers_.end() && found->second) {
        if (const auto answer = valueAs<Acknowledgement>(reply.value)) found->second(*answer);
    }
    if (replyHandler_) replyHandler_(reply);
}

void DeviceSession::read(const ReadBurst& burst)
{
    if (burst.empty()) {
        return;
    }
    auto run = std::make_shared<const BurstRun>(BurstRun{device_, queue_, burst.steps, dropped_, pending_});
    pending_->fetch_add(static_cast<int>(burst.steps.size()));
    queue_->async([run] { sendFrom(run, 0); });
}

void DeviceSession::send(std::function<int(VXHIDDevice& device)> write, WriteResult done)
{
    pending_->fetch_add(1);
    queue_->async([device = device_, write = std::move(write), done = std::move(done),
                   dropped = std::shared_ptr<const std::atomic_bool>(dropped_), counter = pending_]() mutable {
        if (dropped->load()) {
            return;
        }
        const int result = write(*device);
        counter->fetch_sub(1);
        if (done) {
            platform::DispatchQueue::main().async([done = std::move(done), dropped, result] {
                if (!dropped->load()) done(result);
            });
        }
    });
}

void DeviceSession::set(SettingId setting, std::int64_t value, std::uint8_t unit, WriteResult done)
{
    send([setting, value, unit](VXHIDDevice& device) { return device.sendSet(setting, value, unit); }, std::move(done));
}

void DeviceSession::cancelPending()
{
    dropped_->store(true);
    dropped_ = std::make_shared<std::atomic_bool>(false);
    pending_ = std::make_shared<std::atomic_int>(0);
}

int DeviceSession::pending() const
{
    return pending_->load();
}

} // namespace devices
