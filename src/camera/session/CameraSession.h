#pragma once

#include "camera/session/CameraControl.h"
#include "camera/session/RegisterAccess.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class UVCController;
namespace platform {
class Clock;
class DispatchQueue;
class WorkLine;
} // namespace platform

// A page's conversation with a camera over UVC, and with its chip's registers where it has them:
// the controls it reads, the handlers of their values by control, and the values it writes. It
// has the shape of the HID device session (devices::DeviceSession), so a camera page declares
// its handlers and bursts the same way whatever carries them:
//
//   camera::CameraSession session(controller, queue, clock);
//   session.on(camera::Control::Brightness, [this](const camera::ControlValue& value) { ... });
//   session.onBurstFinished([this] { ... });
//   session.read(camera::Burst::paced(0, {camera::Step::readWithRange(camera::Control::Brightness),
//                                         camera::Step::read(camera::Control::AutoWhiteBalance)}));
//   session.set(camera::Control::Brightness, -32);
//   session.writeRegister(0x16A3, 1, [](bool written) { ... });
//
// Order: everything a session sends runs on the queue it was given (a page's own serial queue for
// UVC; the "hid_queue" for a chip that shares the HID link), never on the main thread, in the
// order it was asked for, a burst's pauses included: a write asked for during a paced burst goes
// out after the burst, not between its steps. A pause does not hold the queue (other work runs
// meanwhile); it runs on the session's clock.
//
// Results: the values reach the handlers on the main thread. A control the camera lacks, a read
// or a write that fails, a register without register access: logged, the handler is not called,
// `done(false)`. Ending the session (destroying it) drops everything not yet sent, and no handler
// or callback runs afterwards.
//
// Threads: main thread (construct, declare handlers, read, send, destroy); the controller and the
// register access are used on the queue only, one step at a time.
namespace camera {

// How long a page lets a camera session's writes take to go out before it stops waiting.
inline constexpr std::int64_t kCameraWhenSentTimeoutMs = 2000;

enum class StepKind : std::uint8_t {
    Read,
    Write,
    WriteFirstByte,
    ResetAll,
    ReadRegister,
    WriteRegister,
    Pause,
    OnQueue,
    OnMain,
};

// One step of a burst. `pauseAfterMs` is the pause before the next step.
//   Step::read(Control::Hue)                     the current value
//   Step::readWithRange(Control::Hue)            with minimum, maximum and default
//   Step::readRange(Control::Hue)                the same, and handed over even when the current
//                                                value cannot be read (ControlValue::currentRead)
//   Step::write(Control::Hue, 10)                a write
//   Step::writeFirstByte(Control::Hue, 2)        reads the value, replaces its first byte, writes it
//   Step::resetAll()                             every control the camera has back to its default
//   Step::readRegister(0x233)                    a chip register
//   Step::writeRegister(0x16A3, 1)
//   Step::pause(200)                             a pause (may come first)
//   Step::onQueue(work)                          the caller's own work on the queue, in its turn (a
//                                                chip's register path that is more than one byte)
//   Step::onMain(work)                           work on the main thread once every step before it
//                                                was done and its values were handled
struct Step {
    StepKind kind = StepKind::Read;
    Control control{};
    bool withRange = false;
    std::int64_t value = 0;
    std::uint32_t address = 0;
    std::int64_t pauseAfterMs = 0;
    bool evenWithoutCurrent = false;
    std::function<void()> work;

    static Step read(Control control) { return of(StepKind::Read, control); }
    static Step readWithRange(Control control)
    {
        Step step = of(StepKind::Read, control);
        step.withRange = true;
        return step;
    }
    static Step readRange(Control control)
    {
        Step step = readWithRange(control);
        step.evenWithoutCurrent = true;
        return step;
    }
    static Step write(Control control, std::int64_t value) { return of(StepKind::Write, control, value); }
    static Step writeFirstByte(Control control, std::uint8_t value)
    {
        return of(StepKind::WriteFirstByte, control, value);
    }
    static Step resetAll() { return of(StepKind::ResetAll); }
    static Step readRegister(std::uint32_t address) { return of(StepKind::ReadRegister, {}, 0, address); }
    static Step writeRegister(std::uint32_t address, std::uint8_t value)
    {
        return of(StepKind::WriteRegister, {}, value, address);
    }
    static Step pause(std::int64_t pauseMs)
    {
        Step step = of(StepKind::Pause);
        step.pauseAfterMs = pauseMs;
        return step;
    }
    static Step onQueue(std::function<void()> work)
    {
        Step step = of(StepKind::OnQueue);
        step.work = std::move(work);
        return step;
    }
    static Step onMain(std::function<void()> work)
    {
        Step step = of(StepKind::OnMain);
        step.work = std::move(work);
        return step;
    }

private:
    static Step of(StepKind kind, Control control = {}, std::int64_t value = 0, std::uint32_t address = 0)
    {
        Step step;
        step.kind = kind;
        step.control = control;
        step.value = value;
        step.address = address;
        return step;
    }
};

struct Burst {
    std::vector<Step> steps;

    // The steps with `pauseMs` between each two of them (a pause step keeps its length and is not
    // followed by another).
    static Burst paced(std::int64_t pauseMs, std::initializer_list<Step> steps);
    bool empty() const { return steps.empty(); }
};

class CameraSession {
public:
    using ValueHandler = std::function<void(const ControlValue& value)>;
    using RegisterHandler = std::function<void(std::uint8_t value)>;
    // True when the write went out and the camera took it.
    using WriteResult = std::function<void(bool written)>;

    // `controller` may be nullptr (a camera whose UVC side was not found: every control step
    // fails), as may `registers` (a camera without chip registers). `clock` times the pauses and
    // the time-outs; nullptr: the current context's clock.
    CameraSession(std::shared_ptr<UVCController> controller, std::shared_ptr<platform::DispatchQueue> queue,
                  std::shared_ptr<platform::Clock> clock = nullptr,
                  std::shared_ptr<RegisterAccess> registers = nullptr);
    ~CameraSession();
    CameraSession(const CameraSession&) = delete;
    CameraSession& operator=(const CameraSession&) = delete;

    bool hasController() const { return controller_ != nullptr; }
    // The controller the session talks through; which camera it is. Only the session's queue may
    // use it: a controller is used by one thread at a time.
    const std::shared_ptr<UVCController>& controller() const { return controller_; }
    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

    // Handlers, by control and by register address; a later one replaces the earlier one.
    void on(Control control, ValueHandler handler);
    void onRegister(std::uint32_t address, RegisterHandler handler);
    // A burst is over: its last step was done (or failed), its last pause has passed. Once per
    // burst, in the order of the bursts, after the handlers of its values.
    void onBurstFinished(std::function<void()> handler);

    // Some cameras answer a write only to a control that was read just before it: with this on,
    // every write reads its control first and one that cannot be read is not written.
    void setReadsBeforeWrite(bool on) { readsBeforeWrite_ = on; }

    // Sends the burst's steps, after whatever the session has asked for already.
    void read(const Burst& burst);
    // Writes a control's value (clamped to the control's range by the UVC layer).
    void set(Control control, std::int64_t value, WriteResult done = {});
    // Reads the control and writes it back with its first byte replaced (the rest as the camera
    // has it); a control that cannot be read is not written.
    void writeFirstByte(Control control, std::uint8_t value, WriteResult done = {});
    // Every UVC control the camera has back to the default it reports: all are read, then each
    // with a default is written. `done(true)` when every one of those writes went out.
    void resetAll(WriteResult done = {});
    // Moves the pan-tilt control by the two steps: reads its current fields and writes them moved,
    // as one step (clamped like set). A value of another shape is not written: `done(false)`.
    void movePanTilt(std::int64_t panStep, std::int64_t tiltStep, WriteResult done = {});
    // A register's value goes to its handler (onRegister); a write tells `done`.
    void readRegister(std::uint32_t address);
    void writeRegister(std::uint32_t address, std::uint8_t value, WriteResult done = {});
    // `done(true)` on the main thread once everything asked for before went out; `done(false)`
    // when that has not happened within `timeoutMs`. Never blocks; called once, and not after
    // the session ended.
    void whenSent(std::function<void(bool sent)> done, std::int64_t timeoutMs);

    // Drops every step not yet done; the handlers stay.
    void cancelPending();
    // Steps asked for and not yet done or dropped (pauses not counted).
    int pending() const;

private:
    struct Work;
    void add(std::vector<Work> work);
    void addOne(Work work);
    Work workOf(const Step& step, WriteResult done);
    void deliverValue(Control control, const ControlValue& value);
    void deliverRegister(std::uint32_t address, std::uint8_t value);

    std::shared_ptr<UVCController> controller_;
    std::shared_ptr<platform::DispatchQueue> queue_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<RegisterAccess> registers_;
    // The session's line of work (in order on its queue, pauses on its clock); cancelPending()
    // leaves the line behind (dropped) and starts a new one.
    std::shared_ptr<platform::WorkLine> line_;
    bool readsBeforeWrite_ = false;
    // Expires with the session: main-thread work queued for it checks it first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::map<Control, ValueHandler> valueHandlers_;
    std::map<std::uint32_t, RegisterHandler> registerHandlers_;
    std::function<void()> burstFinishedHandler_;
};

} // namespace camera
