#pragma once

#include "platform/core/PendingEvents.h"
#include "platform/core/SimTiming.h"
#include "platform/hid/HidManager.h"
#include "platform/hid/InputReportPump.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SimHidManager;

// One write that reached a simulated device: which kind, the exact bytes (report id first) and
// the platform clock's time when it was made. `accepted` is false for a write the test made
// fail.
struct HidWriteRecord {
    QString path;
    HidReportKind kind = HidReportKind::Output;
    QByteArray bytes;
    std::int64_t timeMs = 0;
    bool accepted = true;
};

// A simulated HID interface. Tests plug it through SimHidManager::plug() and then drive it:
//   device->setWriteHook([&](const HidWriteRecord& write) { ...answer... });
//   device->injectInputReport(reply);          // any thread; reaches the main thread in order
//   device->failWrite(3);                      // the third write from now fails
//   device->setOpenFails(true);                // the next open() is refused
//   device->writes();                          // every write with kind, bytes and virtual time
//
// Threads: every member may be called from any thread.
class SimHidDevice final : public HidDevice {
public:
    using WriteHook = std::function<void(const HidWriteRecord& record)>;
    using FeatureSource = std::function<QByteArray(std::uint8_t reportId, int length)>;

    bool open(int receiveLength) override;
    bool isOpen() const override;
    bool isRemoved() const override;
    [[nodiscard]] int writeOutputReport(const QByteArray& report) override;
    [[nodiscard]] int sendFeatureReport(const QByteArray& report) override;
    [[nodiscard]] QByteArray getFeatureReport(std::uint8_t reportId, int length) override;

    // Delivers an input report as if the device had sent it; cut to the receive length given to
    // open(). Raw readers (below) get it whole. Dropped (false) when no one has the device open or
    // the report is empty, as a read of zero bytes carries nothing.
    bool injectInputReport(const QByteArray& report);

    // A raw handle on the same node (SimRawHidAccess): like every open hidraw file it receives every
    // input report from now on, whether or not the device layer has opened the device, and its
    // writes are recorded and answered like any other. Returns an id for removeRawReader().
    using RawReader = std::function<void(const QByteArray& report)>;
    int addRawReader(RawReader reader);
    void removeRawReader(int id);
    // A write through a raw handle: -1 once the device is removed, whatever open() did.
    [[nodiscard]] int writeRawOutputReport(const QByteArray& report);

    void setOpenFails(bool fails);
    // Makes the n-th write from now fail (1 = the next one).
    void failWrite(int n);
    void setAllWritesFail(bool fail);
    // Runs after each recorded write (accepted or made to fail: see record.accepted), on the
    // writing thread, outside the device's lock, so it may inject replies or unplug the device.
    void setWriteHook(WriteHook hook);
    void setFeatureSource(FeatureSource source);

    std::vector<HidWriteRecord> writes() const;
    void clearWrites();
    int receiveLength() const;
    int openCount() const;

private:
    friend class SimHidManager;
    SimHidDevice(HidDeviceInfo info, std::shared_ptr<InputReportPump> pump, std::weak_ptr<SimHidManager> manager);
    int write(HidReportKind kind, const QByteArray& report, bool throughRawHandle = false);
    // Runs the write hook; under seeded timing the answer it gives may come late or hold the writer.
    void answer(const WriteHook& hook, const HidWriteRecord& record);
    // Hands an input report to the readers and the main thread, now.
    bool deliverInputReport(const QByteArray& report);
    // Marks the device gone; returns whether it was present before.
    bool markRemoved();
    std::shared_ptr<SimTiming> timing() const;

    std::shared_ptr<InputReportPump> pump_;
    std::weak_ptr<SimHidManager> manager_;
    std::weak_ptr<SimHidDevice> self_;
    mutable std::mutex mutex_;
    bool open_ = false;
    bool removed_ = false;
    bool openFails_ = false;
    bool allWritesFail_ = false;
    int failWriteCountdown_ = 0;
    int receiveLength_ = 0;
    int openCount_ = 0;
    WriteHook hook_;
    FeatureSource featureSource_;
    std::map<int, RawReader> rawReaders_;
    int nextRawReaderId_ = 1;
    std::vector<HidWriteRecord> writes_;
    // Replies injected by the answer running on this thread (seeded timing).
    static thread_local int repliesInAnswer_;
    // The main thread has handled the removal (the device layer heard it).
    std::atomic_bool removalReported_{false};
};

using SimHidDeviceRef = std::shared_ptr<SimHidDevice>;

// The simulated HID backend: devices are plugged and unplugged by the test.
//
//   auto hid = SimHidManager::create();
//   HidManager::setShared(hid);          // before the device manager starts
//   auto device = hid->plug(info);       // `matched` runs now when discovery is open and matches
//   hid->unplug(device);                 // `removed` runs now (main thread) or on the main
//                                        // queue (any other thread, e.g. inside a write hook)
//
// Events reach the handlers in the order they happened, as the system's do: a removal made on
// another thread and not yet reported is reported before a later plug's `matched`. With a seeded
// timing (setTiming()) they reach them as a machine may deliver them: late, with the main loop
// held, the answers of writes late or their writers held (SimTiming).
//
// Threads: plug() on the main thread; unplug() and the device controls from any thread.
class SimHidManager final : public HidManager, public std::enable_shared_from_this<SimHidManager> {
public:
    static std::shared_ptr<SimHidManager> create();

    bool open(const std::vector<Matching>& matching, Handlers handlers) override;
    bool close() override;
    void deliverPendingReports(const HidDeviceRef& device) override { pump_->deliverPendingOf(device); }

    SimHidDeviceRef plug(const HidDeviceInfo& info);
    void unplug(const SimHidDeviceRef& device);
    // Main thread: reports the removals made on other threads that are still on their way.
    void reportPendingRemovals();
    // Holds the delivery of input reports from now on, as a main queue that is slow to run it does: the
    // reports the devices send wait, in their order, until releaseInputReports() lets them go. Any thread
    // (a device's answer is held from the thread that wrote the request).
    void holdInputReports() { pump_->hold(); }
    void releaseInputReports() { pump_->release(); }

    void setOpenFails(bool fails) { openFails_ = fails; }
    bool isOpen() const { return open_; }
    // From now on events and answers come with the seeded timing of `timing` (nullptr: at once).
    void setTiming(std::shared_ptr<SimTiming> timing) { timing_.store(std::move(timing)); }
    std::shared_ptr<SimTiming> timing() const { return timing_.load(); }
    // Told of each plug and unplug the moment it is made, on the thread that made it (inside a write hook for a
    // device that leaves mid-transfer), before discovery hears of it and whatever discovery matches: what the device
    // does on the wire, for a kernel test bed that shows the simulated interfaces as the kernel would.
    struct WireObserver {
        std::function<void(const SimHidDeviceRef&)> plugged;
        std::function<void(const SimHidDeviceRef&)> unplugged;
    };
    void setWireObserver(WireObserver observer);
    // Devices currently plugged in, in plug order.
    std::vector<SimHidDeviceRef> devices() const;
    // Every write to every device, in the order made.
    std::vector<HidWriteRecord> writes() const;
    // Forgets the writes recorded so far: a long run that never looks at them keeps no record.
    void clearWrites();

private:
    SimHidManager();
    void recordWrite(const HidWriteRecord& record);
    void reportArrival(const SimHidDeviceRef& device);
    void reportRemoval(const SimHidDeviceRef& device);

    std::shared_ptr<InputReportPump> pump_;
    std::vector<Matching> matching_;
    Handlers handlers_;
    bool open_ = false;
    bool openFails_ = false;
    mutable std::mutex mutex_;
    std::vector<SimHidDeviceRef> devices_;
    std::vector<HidWriteRecord> writes_;
    // Removals made on other threads, not yet reported.
    PendingEvents<SimHidDeviceRef> pendingRemovals_;
    std::atomic<std::shared_ptr<SimTiming>> timing_;
    WireObserver wireObserver_; // guarded by mutex_
    friend class SimHidDevice;
};

} // namespace platform
