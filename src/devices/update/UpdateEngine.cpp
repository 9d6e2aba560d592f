#include "devices/update/UpdateEngine.h"

#include "devices/core/VXHIDDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/UpdateRunState.h"
#include "foundation/log/VXLogger.h"
#include "foundation/sleep/VXOSSleepController.h"
#include "platform/core/AppContext.h"
#include "platform/core/DispatchQueue.h"

#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace firmware {

// ---- UpdateRunState, main-thread side

UpdateRunState::UpdateRunState(Flasher flasher_, VXUSBDevicePtr device_, std::shared_ptr<platform::Clock> clock_,
                               std::shared_ptr<EngineCore> core_, FlashAccess access_)
    : flasher(std::move(flasher_)),
      clock(std::move(clock_)),
      core(std::move(core_)),
      access(std::move(access_)),
      device(std::move(device_))
{
    if (device) identity = DeviceIdentity::of(*device);
}

UpdateRunState::~UpdateRunState() = default;

void UpdateRunState::subscribeTo(const VXUSBDevicePtr& target)
{
    subscription.cancel();
    auto hid = std::dynamic_pointer_cast<VXHIDDevice>(target);
    if (!hid) {
        markListening(target);
        return;
    }
    std::weak_ptr<UpdateRunState> weak = weak_from_this();
    devices::DeviceListener listener;
    std::weak_ptr<VXHIDDevice> weakDevice = hid;
    listener.report = [weak, weakDevice](const QByteArray& report) {
        auto self = weak.lock();
        if (!self || self->ended) return;
        auto device = weakDevice.lock();
        if (self->flasher.onReport && device) self->flasher.onReport(*device, report);
        const bool nonsense = self->flasher.isNonsense && device && self->flasher.isNonsense(*device, report);
        {
            std::lock_guard lock(self->mutex);
            self->lastReportNonsense = nonsense;
            // A device that floods us while no step reads must not grow this without bound.
            constexpr std::size_t kMaxQueuedReports = 1024;
            if (self->reports.size() >= kMaxQueuedReports) self->reports.pop_front();
            self->reports.push_back(report);
        }
        self->changed.notify_all();
    };
    subscription = hid->events().subscribe(std::move(listener));
    {
        std::lock_guard lock(mutex);
        handle = hid->deviceRef();
    }
    markListening(target);
}

void UpdateRunState::markListening(const VXUSBDevicePtr& target)
{
    {
        std::lock_guard lock(mutex);
        listenedTo = target;
    }
    changed.notify_all();
}

bool UpdateRunState::closedLocked(const VXUSBDevice& record) const
{
    for (const std::weak_ptr<VXUSBDevice>& removed : removedRecords)
        if (removed.lock().get() == &record) return true;
    // A HID record the device layer has closed (its interface went) or could not open.
    const auto* hid = dynamic_cast<const VXHIDDevice*>(&record);
    return hid != nullptr && !hid->isOpen();
}

void UpdateRunState::onArrived(const VXUSBDevicePtr& arrived)
{
    if (ended) return;
    {
        std::lock_guard lock(mutex);
        // Only arrivals after the device left are candidates for its return; a record that has gone
        // again is none.
        if (!gone || !arrived || closedLocked(*arrived)) return;
        arrivals.push_back(arrived);
    }
    changed.notify_all();
}

void UpdateRunState::onRemoved(const VXUSBDevicePtr& removed)
{
    if (ended) return;
    bool expected = false;
    {
        std::lock_guard lock(mutex);
        if (removed) {
            std::erase_if(removedRecords, [](const std::weak_ptr<VXUSBDevice>& record) { return record.expired(); });
            removedRecords.push_back(removed);
        }
        if (!device || removed.get() != device.get()) return;
        expected = stepMayLeave || removalExpected;
        if (expected) {
            removalExpected = false;
            gone = true;
            goneAtMs = clock->nowMs();
            arrivals.clear();
            // The reports no step has taken yet stay: a device answers and then restarts (its answer is
            // why its going was expected), and this thread may hear the removal before the worker has
            // looked at that answer. The device's return clears them (waitForDeviceOr): what it said
            // before it left is no answer to what comes after.
        }
    }
    if (!expected) {
        stopWith(StopReason::DeviceLost, QStringLiteral("the device was removed"));
        return;
    }
    subscription.cancel();
    changed.notify_all();
}

bool UpdateRunState::requestCancel()
{
    if (ended) return false;
    {
        std::lock_guard lock(mutex);
        if (!stepCancellable || stop != StopReason::None) return false;
    }
    stopWith(StopReason::Cancelled, QStringLiteral("cancelled"));
    return true;
}

void UpdateRunState::stopWith(StopReason reason, const QString& context)
{
    {
        std::lock_guard lock(mutex);
        if (stop != StopReason::None) return;
        stop = reason;
        stopContext = context;
    }
    changed.notify_all();
    onMain([](UpdateRunState& self) { self.killTool(); });
}

void UpdateRunState::armWatchdog(std::uint64_t token, std::int64_t delayMs)
{
    std::weak_ptr<UpdateRunState> weak = weak_from_this();
    clock->schedule(delayMs, [weak, token] {
        auto self = weak.lock();
        if (!self || self->ended) return;
        std::int64_t timeoutMs = 0;
        {
            std::lock_guard lock(self->mutex);
            if (self->stepToken != token) return; // the step has ended
            timeoutMs = self->stepIdleTimeoutMs;
        }
        const std::int64_t idleMs = self->clock->nowMs() - self->lastActivityMs.load();
        if (idleMs >= timeoutMs) {
            self->stopWith(StopReason::TimedOut, QStringLiteral("no activity within %1 ms").arg(timeoutMs));
        } else {
            self->armWatchdog(token, timeoutMs - idleMs);
        }
    });
}

void UpdateRunState::finish(UpdateResult result)
{
    if (ended) return;
    ended = true;
    if (result.outcome == Outcome::Failed) {
        std::lock_guard lock(mutex);
        // A removal heard by the run's end explains a failure nothing else explained (a write that
        // failed, a wait that went unanswered); never the device's own word (a refusal, nonsense).
        const bool unexplained = result.cause == FailureCause::Unstated || result.cause == FailureCause::NoAnswer;
        if (stop == StopReason::DeviceLost && unexplained && !lastReportNonsense) {
            if (!result.message.contains(stopContext)) result.message += QStringLiteral("; ") + stopContext;
            result.cause = FailureCause::Removed;
        }
    }
    if (watch) watch->unwatch(watchToken);
    subscription.cancel();
    killTool();
    if (result.succeeded()) {
        VX_LOG_INFO("firmware update %s: done", qUtf8Printable(flasher.name));
    } else {
        VX_LOG_ERROR("firmware update %s: %s", qUtf8Printable(flasher.name), qUtf8Printable(result.message));
    }
    upgradeHold.release();
    if (--core->active == 0) core->keepAwake.release();
    // Taken out first: the listener may start the next run, which lets go of this one's handle.
    UpdateListener told = std::exchange(listener, {});
    if (listening && told.finished) told.finished(result);
}

namespace {

// The text of one piece of a tool's output. A character cut at the end of the piece waits in the
// decoder for the next one; a piece with bytes that are not UTF-8 gives no text (a marker must
// never be read out of garbage) and is logged.
QString decodePiece(QStringDecoder& decoder, const QByteArray& bytes)
{
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        VX_LOG_ERROR("tool output of %d bytes is not UTF-8: ignored", static_cast<int>(bytes.size()));
        decoder.resetState();
        return {};
    }
    return text;
}

} // namespace

void UpdateRunState::startTool(const QString& program, const QStringList& arguments, bool pieces)
{
    auto* process = new QProcess;
    tool = process;
    std::weak_ptr<UpdateRunState> weak = weak_from_this();
    if (pieces) {
        process->setProcessChannelMode(QProcess::SeparateChannels);
        auto decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
        auto takeOutput = [weak, process, decoder] {
            auto self = weak.lock();
            if (!self) return;
            const QByteArray bytes = process->readAllStandardOutput();
            if (bytes.isEmpty()) return;
            const QString text = decodePiece(*decoder, bytes);
            {
                std::lock_guard lock(self->mutex);
                // Every piece is activity, also one that is only the start of a character.
                self->toolLines << text;
            }
            self->lastActivityMs.store(self->clock->nowMs());
            self->changed.notify_all();
        };
        QObject::connect(process, &QProcess::readyReadStandardOutput, process, takeOutput);
        QObject::connect(process, &QProcess::readyReadStandardError, process, [process] {
            const QByteArray bytes = process->readAllStandardError();
            for (const QByteArray& line : bytes.split('\n'))
                if (!line.trimmed().isEmpty()) VX_LOG_INFO("tool: %s", line.trimmed().constData());
        });
        QObject::connect(process, &QProcess::finished, process,
                         [weak, process, takeOutput](int exitCode, QProcess::ExitStatus status) {
                             takeOutput();
                             if (auto self = weak.lock()) {
                                 {
                                     std::lock_guard lock(self->mutex);
                                     self->toolFinished = true;
                                     self->toolExitCode = status == QProcess::NormalExit ? exitCode : -1;
                                     if (status != QProcess::NormalExit)
                                         self->toolError = QStringLiteral("the tool crashed");
                                 }
                                 self->changed.notify_all();
                             }
                             process->deleteLater();
                         });
    } else {
        process->setProcessChannelMode(QProcess::MergedChannels);
    }
    if (!pieces)
        QObject::connect(process, &QProcess::readyReadStandardOutput, process, [weak, process] {
            auto self = weak.lock();
            if (!self) return;
            QStringList lines;
            while (process->canReadLine()) lines << QString::fromUtf8(process->readLine()).trimmed();
            if (lines.isEmpty()) return;
            {
                std::lock_guard lock(self->mutex);
                self->toolLines += lines;
            }
            self->lastActivityMs.store(self->clock->nowMs());
            self->changed.notify_all();
        });
    if (!pieces)
        QObject::connect(process, &QProcess::finished, process,
                         [weak, process](int exitCode, QProcess::ExitStatus status) {
                             auto self = weak.lock();
                             if (self) {
                                 std::lock_guard lock(self->mutex);
                                 // The last line may lack its line end.
                                 const QString rest = QString::fromUtf8(process->readAll()).trimmed();
                                 if (!rest.isEmpty()) self->toolLines << rest;
                                 self->toolFinished = true;
                                 self->toolExitCode = status == QProcess::NormalExit ? exitCode : -1;
                                 if (status != QProcess::NormalExit)
                                     self->toolError = QStringLiteral("the tool crashed");
                             }
                             if (self) self->changed.notify_all();
                             process->deleteLater();
                         });
    QObject::connect(process, &QProcess::errorOccurred, process, [weak, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        auto self = weak.lock();
        if (self) {
            std::lock_guard lock(self->mutex);
            self->toolFinished = true;
            self->toolExitCode = -1;
            self->toolError = QStringLiteral("the tool could not be started: %1").arg(process->errorString());
        }
        if (self) self->changed.notify_all();
        process->deleteLater();
    });
    // An argument list: nothing of the program's arguments is ever read by a shell.
    process->start(program, arguments, QIODevice::ReadOnly);
}

void UpdateRunState::killTool(bool atOnce)
{
    if (!tool || tool->state() == QProcess::NotRunning) return;
    if (atOnce) {
        tool->kill();
        return;
    }
    // A tool that holds a device is given the chance to let it go; one that does not end is
    // killed. The grace is real time: it is a real process's.
    tool->terminate();
    QPointer<QProcess> process = tool;
    QTimer::singleShot(kToolGraceMs, process, [process] {
        if (process && process->state() != QProcess::NotRunning) process->kill();
    });
}

platform::Clock::TimerId UpdateRunState::wakeAfter(std::int64_t delayMs)
{
    std::weak_ptr<UpdateRunState> weak = weak_from_this();
    return clock->schedule(delayMs, [weak] {
        if (auto self = weak.lock()) {
            std::lock_guard lock(self->mutex);
            self->changed.notify_all();
        }
    });
}

void UpdateRunState::guardStep(Phase phase, bool cancellable)
{
    if (!upgradeHold.holds() && phase != Phase::Check) {
        std::weak_ptr<UpdateRunState> weak = weak_from_this();
        upgradeHold = VXUpgradeGuard::shared().hold(flasher.name, [weak] {
            if (auto self = weak.lock()) (void)self->requestCancel();
        });
    }
    upgradeHold.setInterruptible(cancellable);
}

void UpdateRunState::onMain(std::function<void(UpdateRunState&)> task)
{
    auto self = shared_from_this();
    platform::DispatchQueue::main().async([self, task = std::move(task)] { task(*self); });
}

StepResult UpdateRunState::stopResultLocked() const
{
    switch (stop) {
        case StopReason::None:
            return StepResult::done();
        case StopReason::Cancelled:
            return StepResult::cancelled();
        case StopReason::TimedOut:
            return StepResult::failed(stopContext, FailureCause::NoAnswer);
        case StopReason::DeviceLost:
            return StepResult::failed(stopContext, FailureCause::Removed);
        case StopReason::Shutdown:
            return StepResult::failed(QStringLiteral("the application is closing"));
    }
    return StepResult::failed(stopContext);
}

// ---- the worker

namespace {

// What a failed step's failure came from, by what happened rather than by the order the main
// thread heard of it: a step that wrote to a device that had gone, or waited for one, failed for
// the removal, whether that was heard before the step ended (the stop), after it, or not yet; a
// device whose last word was nonsense and that then left restarted on its own (its firmware went
// astray) and is told as one that gave no answer; the device's own word (a refusal), the
// installation's lack and the files' faults stay what they are.
StepResult judged(UpdateRunState& state, const Step& step, StepResult result)
{
    if (result.outcome() != Outcome::Failed) return result;
    const bool deviceStep = step.phase == Phase::Prepare || step.phase == Phase::Detach || step.phase == Phase::Write ||
                            step.phase == Phase::Reload;
    // The device's own handle tells whether it has gone: the platform marks it removed as the
    // device leaves (the write that failed found it gone), whenever the main thread hears of it.
    platform::HidDeviceRef handle;
    bool nonsense = false;
    bool lost = false;
    bool leftAsExpected = false;
    {
        std::lock_guard lock(state.mutex);
        handle = state.handle;
        nonsense = state.lastReportNonsense;
        lost = state.stop == StopReason::DeviceLost;
        leftAsExpected = state.gone;
    }
    if (leftAsExpected) return result; // it left for its restart, as the step let it
    if (result.cause() == FailureCause::Removed && lost && nonsense && deviceStep)
        return StepResult::failed(result.context() + QStringLiteral(" after answering nonsense"),
                                  FailureCause::NoAnswer);
    const bool unexplained = result.cause() == FailureCause::Unstated || result.cause() == FailureCause::NoAnswer;
    if (!deviceStep || !unexplained || !handle || !handle->isRemoved()) return result;
    if (nonsense) return result.because(FailureCause::NoAnswer);
    return StepResult::failed(result.context() + QStringLiteral("; the device was removed"), FailureCause::Removed);
}

void runSteps(const std::shared_ptr<UpdateRunState>& state)
{
    FlashSession session(state);
    const Flasher& flasher = state->flasher;
    if (flasher.sameDevice.identityOf && state->device)
        state->identity.familyIdentity = flasher.sameDevice.identityOf(session, state->device);

    // The steps' shares of the run's progress, one after the other (Step::weight).
    double weights = 0;
    for (const Step& step : flasher.steps) weights += std::max(step.weight, 0.0);
    // A hair of tolerance: three shares of 100.0 / 3 add up to a little over 100.
    const double scale = weights > 100 + 1e-9 && !flasher.sharesCutAtTheEnd ? 100.0 / weights : 1.0;
    double shareFrom = 0;

    UpdateResult result{
        .outcome = Outcome::Succeeded, .phase = Phase::Check, .step = {}, .message = {}, .device = {}, .version = {}};
    bool failed = false;
    for (std::size_t index = 0; index < flasher.steps.size(); ++index) {
        const Step& step = flasher.steps[index];
        // A device that may leave during this step and the next may also leave between them (and
        // before the first, when that one lets it: see start()).
        const bool nextMayLeave = index + 1 < flasher.steps.size() && flasher.steps[index + 1].deviceMayLeave;
        const double shareWidth = std::max(step.weight, 0.0) * scale;
        session.setStepShare(shareFrom, shareWidth, weights > 0);
        shareFrom += shareWidth;
        if (failed && step.phase != Phase::Cleanup) continue;
        std::uint64_t token = 0;
        {
            std::lock_guard lock(state->mutex);
            // Cleanup must be able to wait and talk to the device after a cancel or a time-out.
            if (step.phase == Phase::Cleanup &&
                (state->stop == StopReason::Cancelled || state->stop == StopReason::TimedOut))
                state->stop = StopReason::None;
            state->stepCancellable = step.cancellable;
            state->stepMayLeave = step.deviceMayLeave;
            state->stepIdleTimeoutMs = step.idleTimeoutMs;
            token = ++state->stepToken;
        }
        state->lastActivityMs.store(state->clock->nowMs());
        if (!state->phaseTold || state->lastPhase != step.phase) {
            state->phaseTold = true;
            state->lastPhase = step.phase;
            const Phase phase = step.phase;
            const QString name = step.name;
            state->onMain([phase, name](UpdateRunState& self) {
                if (!self.ended && self.listening && self.listener.phase) self.listener.phase(phase, name);
            });
        }
        if (step.idleTimeoutMs > 0) {
            const std::int64_t timeoutMs = step.idleTimeoutMs;
            state->onMain([token, timeoutMs](UpdateRunState& self) {
                if (!self.ended) self.armWatchdog(token, timeoutMs);
            });
        }

        state->guardStep(step.phase, step.cancellable);
        StepResult stepResult = step.run ? step.run(session) : StepResult::done();
        state->guardStep(step.phase, false);

        {
            std::lock_guard lock(state->mutex);
            ++state->stepToken;
            state->stepCancellable = false;
            state->stepMayLeave = step.deviceMayLeave && nextMayLeave;
            // A stop decided while the step ran wins over what the step made of it.
            if (!failed && state->stop != StopReason::None) stepResult = state->stopResultLocked();
        }
        if (!failed) stepResult = judged(*state, step, stepResult);
        if (!failed) result.phase = step.phase;
        if (!failed && !stepResult.ok()) {
            failed = true;
            result.outcome = stepResult.outcome();
            result.phase = step.phase;
            result.step = step.name;
            result.cause = stepResult.cause();
            result.message = QStringLiteral("%1 (%2): %3")
                                 .arg(QString::fromLatin1(phaseName(step.phase)), step.name, stepResult.context());
        }
    }
    {
        std::lock_guard lock(state->mutex);
        result.device = state->device;
        result.version = state->version;
    }
    state->onMain([result](UpdateRunState& self) { self.finish(result); });
}

} // namespace

// ---- UpdateRun

UpdateRun::~UpdateRun()
{
    release();
}

UpdateRun::UpdateRun(UpdateRun&& other) noexcept : state_(std::move(other.state_)) {}

UpdateRun& UpdateRun::operator=(UpdateRun&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool UpdateRun::cancel()
{
    return state_ && state_->requestCancel();
}

bool UpdateRun::running() const
{
    return state_ && !state_->ended;
}

void UpdateRun::detach()
{
    if (!state_) return;
    state_->listening = false;
    state_->listener = {};
    state_.reset();
}

void UpdateRun::release()
{
    if (!state_) return;
    // The view goes: it hears nothing more, and a run that may stop now does.
    (void)state_->requestCancel();
    detach();
}

// ---- UpdateEngine

UpdateEngine::UpdateEngine(FlashAccess access, std::shared_ptr<DeviceWatch> watch,
                           std::shared_ptr<platform::DispatchQueue> worker, std::shared_ptr<platform::Clock> clock)
    : access_(std::move(access)),
      watch_(watch ? std::move(watch) : std::make_shared<NotificationDeviceWatch>()),
      worker_(std::move(worker)),
      clock_(clock ? std::move(clock) : platform::Clock::shared()),
      core_(std::make_shared<EngineCore>())
{
}

UpdateEngine::~UpdateEngine()
{
    std::vector<std::shared_ptr<UpdateRunState>> live;
    {
        std::lock_guard lock(core_->mutex);
        for (const auto& weak : core_->runs)
            if (auto run = weak.lock()) live.push_back(run);
        core_->runs.clear();
    }
    for (const auto& run : live) {
        {
            std::lock_guard lock(run->mutex);
            run->closing = true;
        }
        run->stopWith(StopReason::Shutdown, QStringLiteral("the application is closing"));
        run->changed.notify_all();
        run->killTool(true);
        if (run->watch) run->watch->unwatch(run->watchToken);
        run->watch.reset();
    }
    // Every wait of a stopped run ends at once: this returns when the worker has let go.
    worker_->sync([] {});
}

UpdateRun UpdateEngine::start(Flasher flasher, VXUSBDevicePtr device, UpdateListener listener)
{
    VX_LOG_INFO("firmware update %s: start (%d steps)", qUtf8Printable(flasher.name),
                static_cast<int>(flasher.steps.size()));
    auto state = std::make_shared<UpdateRunState>(std::move(flasher), device, clock_, core_, access_);
    state->listener = std::move(listener);
    state->watch = watch_;
    // Until the worker begins the first step, a removal is judged by that step.
    state->stepMayLeave = !state->flasher.steps.empty() && state->flasher.steps.front().deviceMayLeave;
    std::weak_ptr<UpdateRunState> weak = state;
    state->watchToken = watch_->watch({
        .arrived =
            [weak](const VXUSBDevicePtr& arrived) {
                if (auto self = weak.lock()) self->onArrived(arrived);
            },
        .removed =
            [weak](const VXUSBDevicePtr& removed) {
                if (auto self = weak.lock()) self->onRemoved(removed);
            },
    });
    state->subscribeTo(device);
    {
        std::lock_guard lock(core_->mutex);
        std::erase_if(core_->runs, [](const std::weak_ptr<UpdateRunState>& run) { return run.expired(); });
        core_->runs.push_back(state);
    }
    if (core_->active++ == 0) core_->keepAwake = VXOSSleepController::manager().hold();
    if (!device) {
        state->stopWith(StopReason::DeviceLost, QStringLiteral("there is no device"));
    }
    worker_->async([state] { runSteps(state); });
    return UpdateRun(state);
}

int UpdateEngine::activeRuns() const
{
    return core_->active;
}

const FlashAccess& UpdateEngine::access() const
{
    return access_;
}

std::shared_ptr<UpdateEngine> UpdateEngine::shared()
{
    return platform::AppContext::current().find<UpdateEngine>();
}

std::shared_ptr<platform::DispatchQueue> UpdateEngine::createWorker()
{
    return platform::DispatchQueue::createSerial(QStringLiteral("firmware_update"));
}

} // namespace firmware
