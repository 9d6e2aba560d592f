#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Carries input reports from the threads that read them to the main thread.
//
// Every report goes into one queue, so reports of all devices keep the order in which they
// were read; one main-queue task drains whatever has gathered, handing the reports to the
// handler one at a time. A handler that spins a nested event loop does not get a second,
// interleaved delivery: the running drain continues after it returns. The one exception is a
// device whose record goes meanwhile (deliverPendingOf()): its reports cannot wait for that.
//
// Threads: post(), hold() and release() from any thread; the other members and the deliveries on
// the main thread.
class InputReportPump : public std::enable_shared_from_this<InputReportPump> {
public:
    using Handler = std::function<void(const HidDeviceRef&, const QByteArray&)>;

    static std::shared_ptr<InputReportPump> create() { return std::shared_ptr<InputReportPump>(new InputReportPump); }

    void setHandler(Handler handler);
    void post(HidDeviceRef device, QByteArray report);
    // Drops reports not delivered yet (the manager closed).
    void clear();
    std::size_t pending() const;
    // Hands on now, in their order, the reports read from `device` that still wait, with those of
    // other devices read before them, so that the order across devices holds too; whether or not
    // the delivery is held, and also inside a delivery further up the stack. Called before the
    // device's record goes: a removal and the reports read just before it reach the main thread
    // by separate ways, in no fixed order, and what the device said last is often the answer a
    // firmware run waits for (the reply it restarts after).
    void deliverPendingOf(const HidDeviceRef& device);

    // Keeps the reports in the queue, as a main queue that is slow to run the delivery task does, until
    // release() lets the delivery run (the simulated backend's hold).
    void hold();
    void release();

private:
    struct Pending {
        std::uint64_t sequence = 0;
        HidDeviceRef device;
        QByteArray report;
    };

    InputReportPump() = default;
    void scheduleDrain();
    void drain();
    // Hands the oldest waiting report to the handler when there is one that the caller may take: read no
    // later than `lastSequence`, and, for the scheduled delivery, while nothing holds it. False otherwise.
    bool deliverOldest(std::uint64_t lastSequence, bool scheduledDelivery);

    mutable std::mutex mutex_;
    std::deque<Pending> queue_;
    std::uint64_t nextSequence_ = 1;
    bool drainScheduled_ = false;
    bool held_ = false;
    bool draining_ = false; // main thread only
    Handler handler_;       // main thread only
};

} // namespace platform
