/*
 * Runs one HID link with a receive worker and a transmit worker around a physical layer and a
 * transport. openBus has to come before start, which refuses to run until both layers exist, and
 * closeBus stops the workers before it empties the queues. Outgoing frames wait in a queue until
 * the transmit worker has the transport cut them into reports and writes these; incoming reports
 * go through the same transport and leave as packets to the data listeners. The workers sleep on
 * two condition variables that share one mutex, under which stop requests and the pending-frame
 * mark are written.
 */
#include "chipsdk/link/GeneralHost.h"

#include "chipsdk/base/MarloLogger.h"

#include "chipsdk/base/ByteUtility.h"
#include "chipsdk/link/HidController.h"

#include <cstdio>
#include <exception>

namespace chipsdk {

std::atomic<int> cycle_time_of_rx_thread{4};

HostTimings HostTimings::deviceDefaults()
{
    HostTimings timings;
    // Read at the moment of the call; a host calls this in its constructor, so a later change of
    // the global period affects only hosts made afterwards.
    timings.rxCycle = std::chrono::milliseconds(cycle_time_of_rx_thread.load());
    return timings;
}

GeneralHost::GeneralHost(int handle, std::shared_ptr<LinkParam> param, std::shared_ptr<HidBackend> backend)
    : AbstractHost(handle),
      mGeneralTag(ByteUtility::HandleTag("GeneralHost", handle)),
      mBackend(std::move(backend)),
      mTimings(HostTimings::deviceDefaults())
{
    mLinkParam = std::move(param);
    mMtu = mLinkParam ? mLinkParam->getMtu() : LinkParam::kMinimumMtu;
}

GeneralHost::~GeneralHost()
{
    stopRxThread();
    StopTxThread();
    ClearBufferQueue();
    mTxScheduler->clear();
}

void GeneralHost::setTimings(const HostTimings& timings)
{
    // The loops fetch a copy as they go round, so new timings need no restart, but a wait already
    // running keeps its old length.
    std::lock_guard<std::mutex> guard(mTimingsLock);
    mTimings = timings;
}

HostTimings GeneralHost::timings()
{
    std::lock_guard<std::mutex> guard(mTimingsLock);
    return mTimings;
}

bool GeneralHost::isOpened()
{
    auto current = physical();
    return current && current->isOpened();
}

bool GeneralHost::openBus()
{
    if (isOpened()) return true;
    if (!mLinkParam || mLinkParam->getLinkType() != LinkTypeEnum::HID) return false;
    auto controller = std::make_shared<HidController>(mHandle, mBackend);
    // Installed before the device is opened, so the physical layer remains after a failed opening
    // and reopen can try again with it.
    setPhysical(controller);
    changeTransport(AbstractTransport::HID);
    mStateListenerMgr->onHostInitialized();
    if (controller->OpenPhysical(mLinkParam) < 0) {
        closeBus();
        return false;
    }
    mStateListenerMgr->onHostConnected();
    return true;
}

bool GeneralHost::start()
{
    if (!transport() || !physical()) return false;
    stopRxThread();
    startRxThread();
    StopTxThread();
    StartTxThread();
    return true;
}

bool GeneralHost::closeBus()
{
    // Stopped first, so that neither worker refills a queue that is being emptied.
    stopRxThread();
    StopTxThread();
    clearTxIncome();
    clearRxIncome();
    if (auto current = physical()) current->ClosePhysical();
    if (auto current = transport()) {
        current->clearRxPacketQueue();
        // Reports of a frame cut short must not go out first after the next opening.
        current->clearTxPacketQueue();
    }
    mStateListenerMgr->onHostDisconnected();
    return true;
}

bool GeneralHost::reopen()
{
    auto current = physical();
    if (!current) return false;
    {
        // Under the physical layer's lock the transmit thread is between frames, so only the leftovers of a
        // frame cut short are cleared, never a frame being written.
        std::lock_guard<std::recursive_mutex> guard(current->lock());
        if (auto currentTransport = transport()) currentTransport->clearTxPacketQueue();
        current->startCheckConnectable();
    }
    const bool opened = current->isOpened();
    if (opened) onTxIncomeAdded(); // frames that waited while the device was closed may go now
    return opened;
}

bool GeneralHost::send(const std::vector<uint8_t>& frame)
{
    return addTxIncome(frame);
}

void GeneralHost::sendToScheduler(ITxScheduledData* item)
{
    mTxScheduler->scheduleData(item);
}

void GeneralHost::unlockScheduler(const std::string& lockerKey)
{
    mTxScheduler->notifyScheduleComplete(lockerKey);
}

void GeneralHost::onTxIncomeAdded()
{
    {
        // Under the wake lock, so that an idle receive loop about to wait cannot miss the change.
        std::lock_guard<std::mutex> guard(mWakeLock);
        mLastTrafficNs = std::chrono::steady_clock::now().time_since_epoch().count();
        mTxFramePending = true;
    }
    mTxWake.notify_all();
    mRxWake.notify_all(); // an idle receive loop goes back to its short cycle for the answer
}

void GeneralHost::Stop()
{
    // This only asks both loops to end and joins neither; the threads stay joinable for
    // stopRxThread, StopTxThread or the destructor. scoped_lock takes the two worker locks without
    // a deadlock between them.
    std::scoped_lock guards(mRxThreadLock, mTxThreadLock);
    {
        std::lock_guard<std::mutex> guard(mWakeLock);
        if (mRx.running) *mRx.running = false;
        if (mTx.running) *mTx.running = false;
    }
    mRxWake.notify_all();
    mTxWake.notify_all();
}

void GeneralHost::stopWorker(Worker& worker, std::mutex& workerLock)
{
    std::thread finished;
    {
        std::lock_guard<std::mutex> guard(workerLock);
        {
            std::lock_guard<std::mutex> wakeGuard(mWakeLock);
            // Cleared under the wake lock: otherwise the change could fall between a loop's test
            // of the flag and its sleep, and the transmit loop, which can wait without a timeout,
            // would miss it.
            if (worker.running) *worker.running = false;
        }
        mRxWake.notify_all();
        mTxWake.notify_all();
        if (worker.thread.joinable()) {
            if (worker.thread.get_id() == std::this_thread::get_id())
                worker.thread.detach(); // called from inside the loop: it ends after this cycle by itself
            else
                finished = std::move(worker.thread);
        }
        // The loop holds its own reference to the flag, so it still sees false after this reset,
        // and the next start makes a new flag that cannot revive a loop still finishing.
        worker.running.reset();
    }
    // Joined after the worker lock is released, so a loop whose current cycle calls a stop method
    // can take that lock and finish.
    if (finished.joinable()) {
        try {
            finished.join();
        } catch (const std::exception&) {
        }
    }
}

void GeneralHost::stopRxThread()
{
    stopWorker(mRx, mRxThreadLock);
}

void GeneralHost::StopTxThread()
{
    stopWorker(mTx, mTxThreadLock);
}

void GeneralHost::startRxThread()
{
    stopRxThread();
    clearRxIncome();
    if (auto current = transport()) current->clearRxPacketQueue();
    std::lock_guard<std::mutex> guard(mRxThreadLock);
    mRx.running = std::make_shared<std::atomic<bool>>(true);
    mRx.thread = std::thread(&GeneralHost::thread_for_rx, this, mRx.running);
}

void GeneralHost::StartTxThread()
{
    StopTxThread();
    // Frames still queued from before the start are discarded, so sending has to wait until start
    // has returned.
    clearTxIncome();
    std::lock_guard<std::mutex> guard(mTxThreadLock);
    mTx.running = std::make_shared<std::atomic<bool>>(true);
    mTx.thread = std::thread(&GeneralHost::thread_for_tx, this, mTx.running);
}

void GeneralHost::pause(std::condition_variable& wake, const std::shared_ptr<std::atomic<bool>>& running,
                        std::chrono::microseconds duration, bool wakeOnFrame)
{
    // A cycle that overran leaves nothing to wait for: with a 4 ms period and 5 ms spent the
    // duration is -1 ms.
    if (duration.count() <= 0) return;
    std::unique_lock<std::mutex> lock(mWakeLock);
    wake.wait_for(lock, duration, [&] { return !*running || (wakeOnFrame && mTxFramePending); });
}

void GeneralHost::dispatchReceived(AbstractTransport& currentTransport)
{
    while (currentTransport.getRxPacketQueueSize() > 0) {
        // This is a copy, so it stays valid when a listener clears the queue while reading it.
        std::vector<uint8_t> packet = currentTransport.getRxPacketFront();
        mDataListenerMgr->onHostPacketReceived(packet);
        // A listener may have emptied the queue meanwhile (the engine clears its buffers); popping is safe then.
        currentTransport.popRxPacketFront();
    }
}

void GeneralHost::thread_for_rx(std::shared_ptr<std::atomic<bool>> running)
{
    try {
        while (*running) {
            const auto cycleStart = std::chrono::steady_clock::now();
            auto currentPhysical = physical();
            auto currentTransport = transport();
            for (int attempt = 0; attempt < 4 && currentPhysical && currentTransport && *running; ++attempt) {
                std::vector<uint8_t> report;
                const int result = currentPhysical->Read(report);
                if (result > 0) {
                    mLastTrafficNs = std::chrono::steady_clock::now().time_since_epoch().count();
                    if (!currentTransport->parseRxDataToPacket(report)) break;
                    dispatchReceived(*currentTransport);
                } else if (result == AbstractPhysical::kResultNewError) {
                    // The burst goes on here; HidController answers a repeat of the same failure
                    // with 0, which ends it at the next attempt.
                    mStateListenerMgr->onHostError(currentPhysical->lastError());
                } else if (result == AbstractPhysical::kResultGone) {
                    mStateListenerMgr->onHostDisconnected();
                    break;
                } else {
                    break;
                }
            }
            const auto now = std::chrono::steady_clock::now();
            // The period runs from cycle start to cycle start, so reading time is taken off the
            // wait: 1.5 ms spent of a 4 ms period leaves 2.5 ms.
            const auto spent = std::chrono::duration_cast<std::chrono::microseconds>(now - cycleStart);
            const HostTimings current = timings();
            const auto quiet = now.time_since_epoch() - std::chrono::steady_clock::duration(mLastTrafficNs.load());
            if (current.idleCycle.count() > 0 && quiet >= current.idleAfter) {
                // Woken early when a frame is sent: its answer is read on the short cycle again.
                std::unique_lock<std::mutex> lock(mWakeLock);
                // The time stamp doubles as the wake signal: a spurious wake-up finds it unchanged
                // and the wait goes on. With an idle cycle of 32 ms and 2 ms spent, the timeout is
                // 30 ms.
                const int64_t before = mLastTrafficNs.load();
                mRxWake.wait_for(lock, current.idleCycle - spent,
                                 [&] { return !*running || mLastTrafficNs.load() != before; });
            } else {
                pause(mRxWake, running, current.rxCycle - spent, false);
            }
        }
    } catch (const std::exception& error) {
        // An exception leaving a thread function would terminate the process. The try encloses the
        // whole loop, so after a fault the worker stays ended until it is started again.
        MarloLogger::getInstance().fault(error.what());
    } catch (...) {
        MarloLogger::getInstance().fault("thread RX exception");
    }
}

void GeneralHost::writeFrame(AbstractPhysical& currentPhysical, AbstractTransport& currentTransport)
{
    const auto reportPause = timings().reportPause;
    while (currentTransport.getTxPacketQueueSize() > 0) {
        std::vector<uint8_t> report = currentTransport.getTxPacketFront();
        const int result = currentPhysical.Write(report);
        // Slept before the result is examined, so a failed write is also spaced from the next one.
        if (reportPause.count() > 0) std::this_thread::sleep_for(reportPause);
        if (result >= 0) {
            currentTransport.popTxPacketFront();
        } else if (result == AbstractPhysical::kResultNewError) {
            mStateListenerMgr->onHostError(currentPhysical.lastError());
            currentTransport.popTxPacketFront();
        } else {
            if (result == AbstractPhysical::kResultGone) mStateListenerMgr->onHostDisconnected();
            // The device did not take this report: the rest of the frame is useless to it.
            currentTransport.clearTxPacketQueue();
            return;
        }
    }
}

void GeneralHost::thread_for_tx(std::shared_ptr<std::atomic<bool>> running)
{
    try {
        while (*running) {
            auto currentPhysical = physical();
            auto currentTransport = transport();
            if (!currentPhysical || !currentTransport || !currentPhysical->isOpened()) {
                {
                    std::lock_guard<std::mutex> guard(mWakeLock);
                    // Once a frame was announced, the pause below would end at once on every pass
                    // without this reset, and the loop would spin while the device is closed.
                    mTxFramePending = false;
                }
                pause(mTxWake, running, timings().closedRetry, true);
                continue;
            }
            std::vector<uint8_t> frame;
            {
                std::unique_lock<std::mutex> lock(mWakeLock);
                // Reset before the queue is looked at: a frame announced in between sets the flag
                // again and the wait below returns at once. The reverse order could erase that
                // signal and leave the frame waiting.
                mTxFramePending = false;
            }
            // The frame keeps its place in the queue while it is written and is removed at the end
            // of the pass; an empty result is taken as nothing to send.
            frame = getTxIncomeFront();
            if (frame.empty()) {
                std::unique_lock<std::mutex> lock(mWakeLock);
                mTxWake.wait(lock, [&] { return !*running || mTxFramePending; });
                continue;
            }
            {
                std::lock_guard<std::recursive_mutex> guard(currentPhysical->lock());
                if (!currentTransport->parseTxDataToPacket(frame, mMtu)) return;
                writeFrame(*currentPhysical, *currentTransport);
            }
            popTxIncomeFront();
        }
    } catch (const std::exception& error) {
        MarloLogger::getInstance().fault(error.what());
    } catch (...) {
        MarloLogger::getInstance().fault("thread TX exception");
    }
}

} // namespace chipsdk
