#pragma once

#include "devices/core/DeviceEvents.h"
#include "devices/update/DeviceWatch.h"
#include "devices/update/Flasher.h"
#include "devices/update/UpdateEngine.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "foundation/sleep/VXUpgradeGuard.h"
#include "platform/core/Clock.h"
#include "platform/core/ClockCondition.h"

#include <QByteArray>
#include <QPointer>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// The state of one run, shared by the engine's main-thread side and the worker running its
// steps. Not part of the engine's interface: flashers see FlashSession, views UpdateRun.
namespace firmware {

// What the engine shares with its runs (it outlives the engine while runs end).
struct EngineCore {
    std::mutex mutex;
    std::vector<std::weak_ptr<UpdateRunState>> runs;
    int active = 0;                      // main thread
    VXOSSleepController::Hold keepAwake; // held from the first run's start to the last run's end
};

enum class StopReason : std::uint8_t { None, Cancelled, TimedOut, DeviceLost, Shutdown };

// Threads: fields under `mutex` are shared; the rest say who owns them.
class UpdateRunState : public std::enable_shared_from_this<UpdateRunState> {
public:
    UpdateRunState(Flasher flasher, VXUSBDevicePtr device, std::shared_ptr<platform::Clock> clock,
                   std::shared_ptr<EngineCore> core, FlashAccess access);
    ~UpdateRunState();

    // ---- fixed at the start
    const Flasher flasher;
    const std::shared_ptr<platform::Clock> clock;
    const std::shared_ptr<EngineCore> core;
    const FlashAccess access; // the engine's, for the steps (FlashSession)
    DeviceIdentity identity;  // the worker fills familyIdentity before the first step

    // ---- shared, under `mutex`
    mutable std::mutex mutex;
    // The worker's waits for the device (a reply, its return) count as sleepers of the clock until their
    // time-out or resend: a test moves time while the worker waits for them, never while it works.
    platform::ClockCondition changed;
    VXUSBDevicePtr device;
    std::deque<QByteArray> reports;
    // The device whose reports reach `reports` (set on the main thread once its subscription is in
    // place): a step that talks to a device that came back waits for it, so no answer is missed.
    VXUSBDevicePtr listenedTo;
    std::deque<QByteArray> otherReports; // replies of a device asked with askDevice()
    std::deque<VXUSBDevicePtr> arrivals;
    // Records of any device that left while the run went on: never taken for the device's return
    // (an arrival told late, after the record had gone again).
    std::vector<std::weak_ptr<VXUSBDevice>> removedRecords;
    bool gone = false;
    std::int64_t goneAtMs = 0; // when it left (expectedly), on the platform clock
    bool removalExpected = false;
    // The device's last report was nonsense (Flasher::isNonsense): a device whose firmware went
    // astray, whose leaving afterwards is no pulled cable (main thread writes it).
    bool lastReportNonsense = false;
    // The platform handle of the device listened to (set on the main thread with its subscription):
    // it tells whether the device has gone, before and whatever the main thread has heard.
    platform::HidDeviceRef handle;
    bool stepCancellable = false;
    bool stepMayLeave = false;
    std::uint64_t stepToken = 0;
    std::int64_t stepIdleTimeoutMs = 0;
    StopReason stop = StopReason::None;
    // The engine is going (whatever stopped the run first): nobody will reap a tool any more.
    bool closing = false;
    QString stopContext;
    QString version; // read back by a Reload step
    // The external tool of the running step: its output as whole lines, or (runToolPieces) as the
    // pieces the pipe delivered, decoded.
    QStringList toolLines;
    bool toolRunning = false;
    bool toolFinished = false;
    int toolExitCode = 0;
    QString toolError;
    std::atomic<std::int64_t> lastActivityMs{0};

    // ---- worker only (released by finish(), after the worker's last step)
    // From the first step past the file check to the end: the system's suspend and shutdown are
    // held off, and the program's own end waits for a step that may stop (VXUpgradeGuard).
    VXUpgradeGuard::Hold upgradeHold;
    int lastProgress = -1;
    Phase lastPhase = Phase::Check;
    bool phaseTold = false;

    // ---- main thread only
    UpdateListener listener;
    bool listening = true;
    bool ended = false;
    std::shared_ptr<DeviceWatch> watch;
    DeviceWatch::Token watchToken = 0;
    devices::DeviceSubscription subscription;
    QPointer<QProcess> tool;

    // Main thread: the device's reports, arrivals and removals.
    void subscribeTo(const VXUSBDevicePtr& target);
    // Under `mutex`: whether `record` has gone (its removal was heard, or its HID interface is closed)
    // and can never be the device's return.
    bool closedLocked(const VXUSBDevice& record) const;
    void markListening(const VXUSBDevicePtr& target);
    void onArrived(const VXUSBDevicePtr& arrived);
    void onRemoved(const VXUSBDevicePtr& removed);
    // Main thread: a cancel() of the view; true when the running step allows it.
    bool requestCancel();
    // Any thread: stops the run for `reason` unless it already stops (first reason wins).
    void stopWith(StopReason reason, const QString& context);
    // Main thread: the idle watch of the step `token`.
    void armWatchdog(std::uint64_t token, std::int64_t delayMs);
    // Main thread: the end, told once.
    void finish(UpdateResult result);
    // Main thread: starts the step's external tool. `pieces`: standard output in the pieces it
    // arrives in (a character split between two pieces waits for the second), standard error to
    // the log; else whole lines of both.
    void startTool(const QString& program, const QStringList& arguments, bool pieces = false);
    // Main thread: ends a running tool: asked to terminate, killed after kToolGraceMs if it has
    // not; `atOnce` kills it now (the application closes and nobody will wait for it).
    void killTool(bool atOnce = false);
    static constexpr int kToolGraceMs = 2000;

    // Worker: a callback of the platform clock after `delayMs` that wakes the worker.
    platform::Clock::TimerId wakeAfter(std::int64_t delayMs);
    // Worker: keeps the upgrade guard up for a step of `phase` (from the first past the file check);
    // a pending end of the program may stop the step when it is `cancellable`.
    void guardStep(Phase phase, bool cancellable);
    // Worker: runs `task` on the main thread with this state alive.
    void onMain(std::function<void(UpdateRunState&)> task);
    StepResult stopResultLocked() const;
};

} // namespace firmware
