#pragma once

#include "devices/command/CommandTable.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// What a device record tells the objects that show or serve it: every input report (raw and,
// where the family's command table knows it, decoded), firmware-transfer progress, a newly stored
// firmware version, and the device's removal. Any number of subscribers (a page and its cached
// twin, an upgrade view, a sub-window, the mute watch) each hold their own subscription; none
// replaces another's.
//
//   subscription_ = record->events().subscribe({
//       .reply = [this](const devices::DecodedReply& reply) { ... },
//       .progress = [this](int percent) { ... },
//   });
//
// Everything is delivered on the main thread, one event at a time, in the order it happened:
// reports arrive there already; progress and version notices raised on a worker thread (a
// firmware transfer) are queued to it. A subscription ends when its DeviceSubscription is
// destroyed or cancelled (keep it as a member of the subscriber, so that it ends with it): from
// then on its listener is never called, also not for events already queued.
//
// The design's two delegate slots of a record (the page's `hidDeviceDelegate` and the upgrade
// view's `hidDeviceUpgradeDelegate`) are subscriptions too, with a role: each report reaches the
// page's slot first, then the upgrade view's, then the other subscribers in the order they
// subscribed; progress and version notices meant for one slot reach that slot and every plain
// subscriber.
//
// Threads: subscribe() and the notify…() calls from any thread; deliverReport() and
// deliverClosed() on the main thread; cancel a subscription on the main thread (where the
// subscriber lives) or from a thread that owns the subscriber while no delivery can reach it.
namespace devices {

struct DeviceListener {
    // A reply the family's table decoded.
    std::function<void(const DecodedReply& reply)> reply;
    // Every input report, report id first, decoded or not.
    std::function<void(const QByteArray& report)> report;
    // A firmware transfer advanced to `percent`.
    std::function<void(int percent)> progress;
    // The device reported a new firmware version, now stored in the record's `version`.
    std::function<void()> newVersion;
    // The device left: its record is closed and writes to it fail from now on.
    std::function<void()> closed;
};

// Which subscriber a progress or version notice is meant for.
enum class DeviceAudience : std::uint8_t {
    Everyone,     // a plain subscription: it hears every notice
    PageDelegate, // the design's `hidDeviceDelegate` slot
    UpgradeView,  // the design's `hidDeviceUpgradeDelegate` slot
};

class DeviceEvents;

// A subscription's handle: move-only; destroying it ends the subscription.
class DeviceSubscription {
public:
    DeviceSubscription() = default;
    ~DeviceSubscription() { cancel(); }
    DeviceSubscription(DeviceSubscription&& other) noexcept;
    DeviceSubscription& operator=(DeviceSubscription&& other) noexcept;
    DeviceSubscription(const DeviceSubscription&) = delete;
    DeviceSubscription& operator=(const DeviceSubscription&) = delete;

    void cancel();
    bool active() const;

private:
    friend class DeviceEvents;
    struct Entry;
    struct Hub;
    DeviceSubscription(std::weak_ptr<Hub> hub, std::shared_ptr<Entry> entry);

    std::weak_ptr<Hub> hub_;
    std::shared_ptr<Entry> entry_;
};

class DeviceEvents {
public:
    DeviceEvents();
    ~DeviceEvents();
    DeviceEvents(const DeviceEvents&) = delete;
    DeviceEvents& operator=(const DeviceEvents&) = delete;

    // A plain subscription (role Everyone).
    [[nodiscard]] DeviceSubscription subscribe(DeviceListener listener);
    // A subscription in one of the design's delegate slots.
    [[nodiscard]] DeviceSubscription subscribe(DeviceListener listener, DeviceAudience role);
    std::size_t subscriberCount() const;

    // One input report and its decoding; main thread.
    void deliverReport(const QByteArray& report, const std::optional<DecodedReply>& decoded);
    // The device left; main thread.
    void deliverClosed();
    // Any thread: delivered at once on the main thread, queued to it from elsewhere.
    void notifyProgress(int percent, DeviceAudience audience);
    void notifyNewVersion(DeviceAudience audience);

private:
    using Entry = DeviceSubscription::Entry;
    using Hub = DeviceSubscription::Hub;
    // Runs `event` on the main thread for every current subscriber `audience` reaches.
    void onMainThread(DeviceAudience audience, std::function<void(const DeviceListener&)> event);

    std::shared_ptr<Hub> hub_;
};

} // namespace devices
