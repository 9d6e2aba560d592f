#pragma once

#include "devices/update/DeviceWatch.h"
#include "devices/update/FlashAccess.h"
#include "devices/update/Flasher.h"
#include "devices/update/UpdateResult.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class Clock;
class DispatchQueue;
} // namespace platform

namespace firmware {

class UpdateRunState;
struct EngineCore;

// What an upgrade view hears of a run. Every call comes on the main thread, in the order things
// happened: phases and progress, then exactly one finished().
struct UpdateListener {
    std::function<void(Phase phase, const QString& step)> phase;
    std::function<void(int percent)> progress;
    std::function<void(const UpdateResult& result)> finished;
    // Something the device said that the user may be told of as it happens: the localisation key
    // of its text ("DataReceived"), in order with the progress around it.
    std::function<void(const QString& key)> notice = {};
};

// The handle of one run. Keep it as a member of the object that shows the run: when the handle
// goes, nothing more reaches its listener (also nothing already queued), and the run is
// cancelled if it is in a step that may be cancelled; otherwise it goes on to its end unheard.
// Move-only.
//
// Threads: main thread.
class UpdateRun {
public:
    UpdateRun() = default;
    ~UpdateRun();
    UpdateRun(UpdateRun&& other) noexcept;
    UpdateRun& operator=(UpdateRun&& other) noexcept;
    UpdateRun(const UpdateRun&) = delete;
    UpdateRun& operator=(const UpdateRun&) = delete;

    // Asks the run to stop. True when the running step may be cancelled and the run will end as
    // cancelled (after its Cleanup steps); false when it may not (the run goes on) or it has
    // ended.
    bool cancel();
    // True until the run has told its end.
    bool running() const;
    // Stops hearing the run (what the destructor does), without cancelling it.
    void detach();

private:
    friend class UpdateEngine;
    explicit UpdateRun(std::shared_ptr<UpdateRunState> state) : state_(std::move(state)) {}
    void release();

    std::shared_ptr<UpdateRunState> state_;
};

// Runs flashers: one way to flash a device, whatever its family.
//
// start() takes a flasher (a list of steps, Flasher.h) and the device, and runs the steps on
// the engine's worker queue, one run after the other. The engine
//   - holds the keep-awake (VXOSSleepController) from the start of the first run to the end of
//     the last one;
//   - tells phases, progress and the single end result on the main thread (UpdateListener);
//   - watches each step's idle time-out on the platform clock and stops it when it is silent;
//   - follows the device: a removal that no step expects stops the run; after an expected one
//     only the same device is accepted back (SameDeviceRule);
//   - cancels where the step allows it, and runs the Cleanup steps whatever happened;
//   - ignores whatever comes after the end (late replies, timers, notifications).
//
//   run_ = engine.start(flasher, device, {.progress = [this](int p) { setProgress(p); },
//                                         .finished = [this](const firmware::UpdateResult& r) { end(r); }});
//
// The application context holds the application's engine (shared()); views and tests receive an
// engine, never look one up themselves. The engine is given what its flashers reach besides the
// device (FlashAccess) and hands it to each step through its session.
//
// Threads: construct, start() and destroy on the main thread. The worker queue is the engine's
// own (createWorker()) or one the caller hands in; its tasks may block for minutes.
class UpdateEngine {
public:
    // `access` is what the flashers reach besides the device (FlashAccess::of(context) in the
    // application); `watch` is shared with the engine's runs (nullptr: the watch over the device
    // manager's notifications); `clock` nullptr: the platform clock.
    explicit UpdateEngine(FlashAccess access, std::shared_ptr<DeviceWatch> watch = nullptr,
                          std::shared_ptr<platform::DispatchQueue> worker = createWorker(),
                          std::shared_ptr<platform::Clock> clock = nullptr);
    // Stops every run still going (as failed: the application is closing) and waits for the
    // worker to let go of them.
    ~UpdateEngine();
    UpdateEngine(const UpdateEngine&) = delete;
    UpdateEngine& operator=(const UpdateEngine&) = delete;

    [[nodiscard]] UpdateRun start(Flasher flasher, VXUSBDevicePtr device, UpdateListener listener);

    // Runs that have not ended yet.
    int activeRuns() const;
    // What the engine's flashers reach besides the device: also for a caller that looks for the
    // device of a run before starting it (UbootHidHelper).
    const FlashAccess& access() const;

    // The application's engine (the current application context's); nullptr when there is none.
    static std::shared_ptr<UpdateEngine> shared();
    static std::shared_ptr<platform::DispatchQueue> createWorker();

private:
    const FlashAccess access_;
    std::shared_ptr<DeviceWatch> watch_;
    std::shared_ptr<platform::DispatchQueue> worker_;
    std::shared_ptr<platform::Clock> clock_;
    std::shared_ptr<EngineCore> core_;
};

} // namespace firmware
