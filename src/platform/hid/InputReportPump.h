#pragma once

#include "platform/hid/HidDevice.h"

#include <QByteArray>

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
// interleaved delivery: the running drain continues after it returns.
//
// Threads: post() from any thread; setHandler() and the deliveries on the main thread.
class InputReportPump : public std::enable_shared_from_this<InputReportPump> {
public:
    using Handler = std::function<void(const HidDeviceRef&, const QByteArray&)>;

    static std::shared_ptr<InputReportPump> create() { return std::shared_ptr<InputReportPump>(new InputReportPump); }

    void setHandler(Handler handler);
    void post(HidDeviceRef device, QByteArray report);
    // Drops reports not delivered yet (the manager closed).
    void clear();
    std::size_t pending() const;

private:
    InputReportPump() = default;
    void drain();

    mutable std::mutex mutex_;
    std::deque<std::pair<HidDeviceRef, QByteArray>> queue_;
    bool drainScheduled_ = false;
    bool draining_ = false; // main thread only
    Handler handler_;       // main thread only
};

} // namespace platform
