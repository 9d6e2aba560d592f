#pragma once

#include "chipsdk/link/AbstractHost.h"
#include "chipsdk/link/HidBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace chipsdk {

// Period of the receive thread in milliseconds (a cycle of at most four report requests).
extern std::atomic<int> cycle_time_of_rx_thread;

// The waits of the host's threads. The defaults are the device's; tests and benchmarks shorten them.
struct HostTimings {
    std::chrono::microseconds rxCycle{std::chrono::milliseconds(4)};
    std::chrono::microseconds reportPause{std::chrono::milliseconds(1)};   // after each output report
    std::chrono::microseconds closedRetry{std::chrono::milliseconds(500)}; // while the device is closed
    // After `idleAfter` without any frame sent or packet received, the receive thread polls every `idleCycle`
    // instead (a device that has nothing to say costs a wake-up per cycle); sending a frame or receiving a
    // report returns it to rxCycle at once. An idleCycle of 0 keeps rxCycle throughout.
    std::chrono::microseconds idleCycle{std::chrono::milliseconds(32)};
    std::chrono::microseconds idleAfter{std::chrono::seconds(1)};
    static HostTimings deviceDefaults();
};

// The host of one HID link, with its two threads.
//
// Receive thread: every cycle (4 ms; longer after a quiet second, see HostTimings), up to four input reports
// are requested; each completed packet is handed to the
// data listeners on this thread; a new read failure is told as onHostError, a vanished device as
// onHostDisconnected.
// Transmit thread: takes the frames handed to send, cuts them into reports and writes them, holding the
// physical layer's lock for the whole frame (so no read falls between its reports) and pausing after each report.
// It sleeps on a condition variable while there is nothing to send and wakes at once when a frame arrives.
// When a write fails mid-frame the rest of that frame is discarded, so that a reconnected device never receives
// the tail of a frame whose head it never saw.
//
// Threads: openBus, start, closeBus, Stop and the destructor come from the owner; send, sendToScheduler,
// unlockScheduler and reopen from the controls' threads. Stopping a thread from inside itself (a listener
// closing the bus) ends its loop without joining it.
class GeneralHost : public AbstractHost {
public:
    GeneralHost(int handle, std::shared_ptr<LinkParam> param,
                std::shared_ptr<HidBackend> backend = HidBackend::defaultBackend());
    ~GeneralHost() override;

    bool openBus() override;
    bool start() override;
    bool closeBus() override;
    bool reopen() override;
    bool isOpened() override;
    bool send(const std::vector<uint8_t>& frame) override;
    void sendToScheduler(ITxScheduledData* item) override;
    void unlockScheduler(const std::string& lockerKey) override;
    void releaseResource() override {}

    std::shared_ptr<LinkParam> GetLinkParam() { return mLinkParam; }
    void Stop();
    void startRxThread();
    void stopRxThread();
    void StartTxThread();
    void StopTxThread();

    void setTimings(const HostTimings& timings);

protected:
    void onTxIncomeAdded() override;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> running;
    };

    void thread_for_rx(std::shared_ptr<std::atomic<bool>> running);
    void thread_for_tx(std::shared_ptr<std::atomic<bool>> running);
    void dispatchReceived(AbstractTransport& transport);
    void writeFrame(AbstractPhysical& physical, AbstractTransport& transport);
    // Waits up to `duration`, ending early when `running` is cleared (or, for the transmit side, a frame comes).
    void pause(std::condition_variable& wake, const std::shared_ptr<std::atomic<bool>>& running,
               std::chrono::microseconds duration, bool wakeOnFrame);
    void stopWorker(Worker& worker, std::mutex& workerLock);
    HostTimings timings();

    std::string mGeneralTag;
    std::shared_ptr<HidBackend> mBackend;
    std::mutex mRxThreadLock;
    std::mutex mTxThreadLock;
    Worker mRx;
    Worker mTx;
    std::mutex mWakeLock; // pairs with the two condition variables below
    std::condition_variable mRxWake;
    std::condition_variable mTxWake;
    bool mTxFramePending = false;           // guarded by mWakeLock
    std::atomic<int64_t> mLastTrafficNs{0}; // steady-clock time of the last frame sent or report received
    std::mutex mTimingsLock;
    HostTimings mTimings;
};

} // namespace chipsdk
