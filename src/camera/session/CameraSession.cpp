/*
 * Turns each request for a camera control or chip register into a closure and runs the closures in
 * order on one work line. workOf() does the translation from Step to Work; read() strings a whole
 * burst together with its pauses and an end mark, while the single requests add one piece of work
 * each. A closure does its transfer on the queue and posts the outcome to the main thread. There
 * alive_ is checked before a handler or callback runs, and for write results and marks also
 * whether their line was dropped. The handlers and line_ belong to the main thread, so closures
 * carry copies of what they need on the queue.
 */
#include "camera/session/CameraSession.h"

#include "camera/uvc/UVCControl.h"
#include "camera/uvc/UVCController.h"
#include "camera/uvc/UVCValue.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/WorkLine.h"

#include <QByteArray>

namespace camera {

// One thing the session does on the queue, in its turn. `run` does the step and returns false
// when it failed; a pause parks the pump on the clock; a mark only runs `run`.
struct CameraSession::Work {
    using Kind = platform::WorkLine::Kind;
    Kind kind = Kind::Work;
    // Set for a pause only, whose `run` stays empty.
    std::int64_t pauseMs = 0;
    std::function<void()> run;
    // Hands a transfer's result to its `done` on the main thread (set by workOf for writes).
    std::function<void(bool)> report;
};

namespace {

QString textOf(const UVCValue* value)
{
    return value != nullptr ? QString::fromStdString(value->stringValue()) : QString();
}

// A limit the camera did not report stays std::nullopt rather than 0, so ControlValue::percent()
// can tell that there is no range.
std::optional<std::int64_t> numberOf(const UVCValue* value)
{
    if (value == nullptr) return std::nullopt;
    return integerOfControlText(value->stringValue());
}

// The control, or nullptr with a log line saying why (on the queue).
UVCControl* findControl(UVCController* controller, Control control)
{
    if (controller == nullptr) {
        VX_LOG_ERROR("camera session: no UVC controller for %s", controlName(control));
        return nullptr;
    }
    UVCControl* found = controller->controlWithName(controlName(control));
    if (found == nullptr) VX_LOG_INFO("camera has no UVC control %s", controlName(control));
    return found;
}

} // namespace

// Overwrites pauseAfterMs in each step that is not a pause. With 50 ms and the steps A, B,
// pause(200), C: A gets 50, B gets 0 because a pause follows, the pause keeps 200, and C gets 0 as
// the last step.
Burst Burst::paced(std::int64_t pauseMs, std::initializer_list<Step> steps)
{
    Burst burst{std::vector<Step>(steps)};
    for (std::size_t index = 0; index < burst.steps.size(); ++index) {
        Step& step = burst.steps[index];
        if (step.kind == StepKind::Pause) continue;
        const bool last = index + 1 == burst.steps.size();
        const bool pauseNext = !last && burst.steps[index + 1].kind == StepKind::Pause;
        step.pauseAfterMs = last || pauseNext ? 0 : pauseMs;
    }
    return burst;
}

CameraSession::CameraSession(std::shared_ptr<UVCController> controller, std::shared_ptr<platform::DispatchQueue> queue,
                             std::shared_ptr<platform::Clock> clock, std::shared_ptr<RegisterAccess> registers)
    : controller_(std::move(controller)),
      queue_(std::move(queue)),
      clock_(clock ? std::move(clock) : platform::Clock::shared()),
      registers_(std::move(registers))
{
    // Built from the members, because the parameters were moved from above, and clock_ may be the
    // shared clock that replaced a null one.
    line_ = std::make_shared<platform::WorkLine>(queue_, clock_);
}

CameraSession::~CameraSession()
{
    // Steps still waiting are dropped here. One that is already running holds its own reference to
    // the controller or the registers and can finish, but its outcome is discarded on the main
    // thread because alive_ has expired by then.
    line_->drop();
}

void CameraSession::on(Control control, ValueHandler handler)
{
    valueHandlers_[control] = std::move(handler);
}

void CameraSession::onRegister(std::uint32_t address, RegisterHandler handler)
{
    registerHandlers_[address] = std::move(handler);
}

void CameraSession::onBurstFinished(std::function<void()> handler)
{
    burstFinishedHandler_ = std::move(handler);
}

void CameraSession::deliverValue(Control control, const ControlValue& value)
{
    // A control may have no handler, or an empty one set through on(); its value is then ignored.
    if (const auto found = valueHandlers_.find(control); found != valueHandlers_.end() && found->second) {
        found->second(value);
    }
}

void CameraSession::deliverRegister(std::uint32_t address, std::uint8_t value)
{
    if (const auto found = registerHandlers_.find(address); found != registerHandlers_.end() && found->second) {
        found->second(value);
    }
}

// The step's fields are copied into the closure, since the burst they come from may be gone when
// the queue gets to it. `done` matters for the steps that write; the others ignore it.
CameraSession::Work CameraSession::workOf(const Step& step, WriteResult done)
{
    // What runs on the queue holds the controller and the register access, never the session:
    // its results go back to the main thread, where they are dropped once the session ended.
    std::weak_ptr<int> alive = alive_;
    // Held weakly because the closure is itself handed to the line; a strong reference would let
    // the two keep each other alive.
    std::weak_ptr<platform::WorkLine> line = line_;
    auto report = [alive, line, done = std::move(done)](bool written) {
        if (!done) return;
        platform::DispatchQueue::main().async([alive, line, done, written] {
            const auto current = line.lock();
            // Checked at delivery, on the thread that also destroys the session and cancels its
            // work, so neither can happen between the check and the call. After cancelPending()
            // the old line is gone or dropped, and a result still on its way is discarded.
            if (alive.expired() || !current || current->dropped()) return;
            done(written);
        });
    };
    Work work;
    switch (step.kind) {
        case StepKind::Pause:
            work.kind = Work::Kind::Pause;
            // For a pause step, pauseAfterMs is the length of the pause itself.
            work.pauseMs = step.pauseAfterMs;
            return work;
        case StepKind::Read:
            // `this` is captured for the delivery on the main thread only and must not be used on
            // the queue, where the session may end at any moment.
            work.run = [this, alive, controller = controller_, control = step.control, withRange = step.withRange,
                        evenWithoutCurrent = step.evenWithoutCurrent] {
                UVCControl* found = findControl(controller.get(), control);
                if (found == nullptr) return;
                const UVCValue* current = found->currentValue();
                ControlValue value;
                if (current == nullptr) {
                    VX_LOG_ERROR("camera session: reading %s failed", controlName(control));
                    // An ordinary read ends here and its handler is not called. A readRange() step
                    // goes on with current 0, a null text and currentRead false, so the handler
                    // must look at currentRead before it uses the number.
                    if (!evenWithoutCurrent) return;
                    value.currentRead = false;
                } else {
                    value.text = textOf(current);
                    value.current = integerOfControlText(current->stringValue());
                }
                if (withRange) {
                    value.minimum = numberOf(found->minimum());
                    value.maximum = numberOf(found->maximum());
                    value.defaultValue = numberOf(found->defaultValue());
                }
                // Only the session's life is checked, not the line: a value read before
                // cancelPending() still reaches its handler.
                platform::DispatchQueue::main().async([this, alive, control, value] {
                    if (!alive.expired()) deliverValue(control, value);
                });
            };
            return work;
        case StepKind::Write:
            work.report = report;
            // readsBeforeWrite_ is copied when the write is asked for, so a later
            // setReadsBeforeWrite() does not change writes already waiting, and the queue never
            // touches the member.
            work.run = [controller = controller_, control = step.control, number = step.value,
                        readFirst = readsBeforeWrite_, report] {
                UVCControl* found = findControl(controller.get(), control);
                if (found == nullptr) return report(false);
                // The value read is not used; only whether the read worked decides if the write
                // goes on.
                if (readFirst && found->currentValue() == nullptr) {
                    VX_LOG_ERROR("camera session: %s could not be read; not written", controlName(control));
                    return report(false);
                }
                // The UVC layer takes the number as decimal text, such as "-32". The transfer to
                // the camera follows only if that text was accepted.
                const QByteArray text = QByteArray::number(static_cast<qlonglong>(number));
                // Flag 1: a value past the control's range is taken at its end.
                const bool written =
                    found->setCurrentValueFromCString(text.constData(), 1) && found->writeFromCurrentValue();
                if (!written) VX_LOG_ERROR("camera session: writing %s failed", controlName(control));
                report(written);
            };
            return work;
        case StepKind::WriteFirstByte:
            work.run = [controller = controller_, control = step.control, byte = static_cast<std::uint8_t>(step.value),
                        report] {
                UVCControl* found = findControl(controller.get(), control);
                if (found == nullptr) return report(false);
                // The rest of the value stays as the camera has it: read first, then only the
                // first byte changes.
                UVCValue* current = found->currentValue();
                // A value of size 0 has no first byte to replace, so it counts as unreadable.
                if (current == nullptr || current->byteSize() == 0) {
                    VX_LOG_ERROR("camera session: %s could not be read; not written", controlName(control));
                    return report(false);
                }
                // Changes the control's own current value in place, and the write below sends it
                // whole: bytes 5, 7 with a new first byte of 2 go out as 2, 7.
                current->valuePtr()[0] = byte;
                const bool written = found->writeFromCurrentValue();
                if (!written) VX_LOG_ERROR("camera session: writing %s failed", controlName(control));
                report(written);
            };
            return work;
        case StepKind::ResetAll:
            work.run = [controller = controller_, report] {
                if (controller == nullptr) {
                    VX_LOG_ERROR("camera session: no UVC controller to reset");
                    return report(false);
                }
                // Every control is read first (the camera reports its defaults as it makes them),
                // then each one with a default gets it back, in the same order.
                std::vector<UVCControl*> withDefault;
                for (const std::string& name : UVCController::controlStrings()) {
                    UVCControl* control = controller->controlWithName(name);
                    if (control == nullptr) {
                        VX_LOG_INFO("camera has no UVC control %s", name.c_str());
                        continue;
                    }
                    (void)control->currentValue(); // a failed read still leaves the default to write
                    if (control->defaultValue() != nullptr) withDefault.push_back(control);
                }
                // One failed reset does not stop the others; it only turns the result to false.
                // Controls that are absent or have no default are not failures, so a camera
                // without any default reports true.
                bool all = true;
                for (UVCControl* control : withDefault) {
                    if (!control->resetToDefaultValue()) {
                        VX_LOG_ERROR("camera session: resetting %s failed", control->controlName().c_str());
                        all = false;
                    }
                }
                report(all);
            };
            return work;
        case StepKind::OnQueue:
            // The caller's function runs as it is, with no check of the session, so it must itself
            // hold whatever it uses on the queue.
            work.run = step.work;
            return work;
        case StepKind::OnMain:
            work.kind = Work::Kind::Mark;
            // The mark does no transfer. It posts `main` behind the values that earlier steps have
            // posted, which is why their handlers come first.
            work.run = [alive, line, main = step.work] {
                if (!main) return;
                platform::DispatchQueue::main().async([alive, line, main] {
                    const auto current = line.lock();
                    if (alive.expired() || !current || current->dropped()) return;
                    main();
                });
            };
            return work;
        case StepKind::ReadRegister:
            work.run = [this, alive, registers = registers_, address = step.address] {
                if (registers == nullptr) {
                    VX_LOG_ERROR("camera session: no register access for register 0x%x", address);
                    return;
                }
                const std::optional<std::uint8_t> value = registers->readRegister(address);
                // An empty result means the read failed; a register that holds 0 is a value like
                // any other and is delivered.
                if (!value) {
                    VX_LOG_ERROR("camera session: reading register 0x%x failed", address);
                    return;
                }
                platform::DispatchQueue::main().async([this, alive, address, byte = *value] {
                    if (!alive.expired()) deliverRegister(address, byte);
                });
            };
            return work;
        case StepKind::WriteRegister:
            work.run = [registers = registers_, address = step.address, byte = static_cast<std::uint8_t>(step.value),
                        report] {
                if (registers == nullptr) {
                    VX_LOG_ERROR("camera session: no register access for register 0x%x", address);
                    return report(false);
                }
                const bool written = registers->writeRegister(address, byte);
                if (!written) VX_LOG_ERROR("camera session: writing register 0x%x failed", address);
                report(written);
            };
            return work;
    }
    // Each StepKind has returned above; a number outside the enumeration gives work with nothing
    // to run.
    return work;
}

void CameraSession::addOne(Work work)
{
    std::vector<Work> one;
    one.push_back(std::move(work));
    add(std::move(one));
}

void CameraSession::add(std::vector<Work> work)
{
    std::vector<platform::WorkLine::Item> items;
    items.reserve(work.size());
    // The items go to the line in a single call, so a burst stays together. `report` is not passed
    // on, because `run` holds its own copy.
    for (Work& step : work) items.push_back({step.kind, step.pauseMs, std::move(step.run)});
    line_->add(std::move(items));
}

void CameraSession::read(const Burst& burst)
{
    // An empty burst adds no end mark either, so the burst-finished handler is not called for it.
    if (burst.empty()) return;
    std::vector<Work> work;
    for (const Step& step : burst.steps) {
        // Steps of a burst have no `done`: a write that fails here is only logged, and the steps
        // after it still run.
        work.push_back(workOf(step, {}));
        // paced(50, {A, B}) becomes A, a pause of 50, B and the end mark. Pause steps are left out
        // because their pauseAfterMs is already their own length; pause(200) would otherwise last
        // 400.
        if (step.kind != StepKind::Pause && step.pauseAfterMs > 0) {
            work.push_back(workOf(Step::pause(step.pauseAfterMs), {}));
        }
    }
    // The burst's end: every step before it was done, so its values were handed to the main
    // thread already and reach the handlers first.
    Work end;
    end.kind = Work::Kind::Mark;
    end.run = [this, alive = std::weak_ptr<int>(alive_), line = std::weak_ptr<platform::WorkLine>(line_)] {
        platform::DispatchQueue::main().async([this, alive, line] {
            const auto current = line.lock();
            if (alive.expired() || !current || current->dropped()) return;
            // Looked up at delivery, so a handler set after read() but before the burst's end is
            // still called.
            if (burstFinishedHandler_) burstFinishedHandler_();
        });
    };
    work.push_back(std::move(end));
    add(std::move(work));
}

void CameraSession::set(Control control, std::int64_t value, WriteResult done)
{
    addOne(workOf(Step::write(control, value), std::move(done)));
}

void CameraSession::movePanTilt(std::int64_t panStep, std::int64_t tiltStep, WriteResult done)
{
    // Built for its `report` alone, which brings the result back to the main thread with the usual
    // checks. The value 0 is never written, as `run` is replaced below.
    Work work = workOf(Step::write(Control::PanTilt, 0), std::move(done));
    // The write of the two fields replaces the single-value write: read, move, write, in one turn.
    work.run = [controller = controller_, panStep, tiltStep, report = std::move(work.report)] {
        UVCControl* found = findControl(controller.get(), Control::PanTilt);
        if (found == nullptr) return report(false);
        // The position is read in the same turn as the write, so of two moves asked for in quick
        // succession the second starts from what the camera reports after the first. This read
        // happens whatever setReadsBeforeWrite() says.
        const UVCValue* current = found->currentValue();
        const auto value = current != nullptr ? panTiltOfControlText(current->stringValue()) : std::nullopt;
        if (!value) {
            VX_LOG_ERROR("camera session: pan-tilt %s; not moved", current != nullptr ? "unreadable" : "read failed");
            return report(false);
        }
        // From {pan=3600,tilt=-129600}, steps of 3600 and 0 give {pan=7200,tilt=-129600}. Both
        // fields go out together, so the one with step 0 is written back as it was read.
        const std::string text = controlTextOfPanTilt({value->pan + panStep, value->tilt + tiltStep});
        const bool written = found->setCurrentValueFromCString(text.c_str(), 1) && found->writeFromCurrentValue();
        if (!written) VX_LOG_ERROR("camera session: writing pan-tilt failed");
        report(written);
    };
    addOne(std::move(work));
}

void CameraSession::writeFirstByte(Control control, std::uint8_t value, WriteResult done)
{
    addOne(workOf(Step::writeFirstByte(control, value), std::move(done)));
}

void CameraSession::resetAll(WriteResult done)
{
    addOne(workOf(Step::resetAll(), std::move(done)));
}

void CameraSession::readRegister(std::uint32_t address)
{
    // There is no `done` for a register read: a failure is logged, and the handler is simply not
    // called.
    addOne(workOf(Step::readRegister(address), {}));
}

void CameraSession::writeRegister(std::uint32_t address, std::uint8_t value, WriteResult done)
{
    addOne(workOf(Step::writeRegister(address, value), std::move(done)));
}

void CameraSession::whenSent(std::function<void(bool sent)> done, std::int64_t timeoutMs)
{
    line_->whenReached(std::move(done), timeoutMs, alive_);
}

void CameraSession::cancelPending()
{
    line_->drop();
    // Later requests need a fresh line, because each result checks the line it was made for.
    // Results from before stay silent, while new ones are reported as usual on the same queue and
    // clock.
    line_ = std::make_shared<platform::WorkLine>(queue_, clock_);
}

int CameraSession::pending() const
{
    // Counts the current line only; steps left on a cancelled line are not included.
    return line_->pending();
}

} // namespace camera
