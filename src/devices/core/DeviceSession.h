#pragma once

#include "devices/command/CommandTable.h"
#include "devices/core/DeviceEvents.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class VXHIDDevice;
namespace platform {
class DispatchQueue;
}

// A page's (or a view's) conversation with one device: the settings it reads when it opens, the
// handlers of the device's replies by setting, and the settings it sends.
//
//   session = std::make_unique<devices::DeviceSession>(record, devices::hidQueue());
//   session->on(speakerphone::StandbyTime, [this](const devices::DeviceValue& value) { ... });
//   session->read(devices::ReadBurst::paced(devices::kReadBurstPauseMs,
//                                           {{speakerphone::Name}, {speakerphone::Light, report::byte(0)}}));
//   session->set(speakerphone::StandbyTime, 60);
//
// Every read and write goes through the given serial queue (the "hid_queue"), in the order asked,
// never on the main thread; a burst's pauses run on the platform clock between its reads and hold
// nothing up meanwhile. Replies reach the handlers on the main thread, decoded once by the
// device's command table. Ending the session (destroying it, which the page base does when the
// page closes) drops every read and write not yet sent and ends the subscription: no handler runs
// afterwards. The device leaving drops them too. Several sessions on one device (a page and its
// cached twin, an upgrade view) are independent.
//
// Threads: main thread (construct, declare handlers, read, send, destroy); handlers run there.
namespace devices {

// The pause between the reads of most pages' bursts (0.05 s), and of the slower ones (0.1 s).
inline constexpr std::int64_t kReadBurstPauseMs = 50;
inline constexpr std::int64_t kSlowReadBurstPauseMs = 100;

// One read of a burst: the setting's get command with the data it carries (a selector, mostly
// none), to the unit a report-9 device is addressed at, and the pause before the next read.
struct ReadStep {
    SettingId setting = 0;
    QByteArray data{};
    std::uint8_t unit = 0;
    std::int64_t pauseAfterMs = 0;
};

struct ReadBurst {
    std::vector<ReadStep> steps;

    // The steps with `pauseMs` between each two of them (each step's own pause is replaced).
    static ReadBurst paced(std::int64_t pauseMs, std::initializer_list<ReadStep> steps);
    bool empty() const { return steps.empty(); }
};

class DeviceSession {
public:
    using ValueHandler = std::function<void(const DeviceValue& value)>;
    using AcknowledgementHandler = std::function<void(const Acknowledgement& answer)>;
    using WriteResult = std::function<void(int result)>;

    DeviceSession(std::shared_ptr<VXHIDDevice> device, std::shared_ptr<platform::DispatchQueue> queue);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    VXHIDDevice& device() const { return *device_; }

    // Handlers, by setting; a later handler for the same setting replaces the earlier one.
    void on(SettingId setting, ValueHandler handler);
    void onAcknowledgement(SettingId setting, AcknowledgementHandler handler);
    // Every decoded reply, after the handlers by setting; every report, decoded or not.
    void onReply(std::function<void(const DecodedReply& reply)> handler);
    void onReport(std::function<void(const QByteArray& report)> handler);
    // The device left (pending reads and writes are dropped first).
    void onClosed(std::function<void()> handler);

    // Sends the burst's reads on the queue, after whatever is queued already.
    void read(const ReadBurst& burst);
    // Runs `write` with the device on the queue; `done` gets its result on the main thread
    // (not when the session ended first).
    void send(std::function<int(VXHIDDevice& device)> write, WriteResult done = {});
    // A setting's set command with a number or a switch (1 on), as the device's table encodes it.
    void set(SettingId setting, std::int64_t value, std::uint8_t unit = 0, WriteResult done = {});

    // Drops every read and write not yet sent; the handlers stay.
    void cancelPending();
    // Reads and writes asked for and not yet sent or dropped.
    int pending() const;

private:
    void deliver(const DecodedReply& reply) const;

    std::shared_ptr<VXHIDDevice> device_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    // Replaced by a fresh flag on cancelPending(): work queued before sees its own flag set.
    std::shared_ptr<std::atomic_bool> dropped_;
    std::shared_ptr<std::atomic_int> pending_;
    std::map<SettingId, ValueHandler> valueHandlers_;
    std::map<SettingId, AcknowledgementHandler> acknowledgementHandlers_;
    std::function<void(const DecodedReply&)> replyHandler_;
    std::function<void(const QByteArray&)> reportHandler_;
    std::function<void()> closedHandler_;
    DeviceSubscription subscription_;
};

} // namespace devices
