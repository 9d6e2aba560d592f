#pragma once

#include "devices/core/VXUSBDevice.h"

#include <QString>

#include <cstdint>

namespace firmware {

// The fixed order every update runs through. A flasher gives each of its steps one of these;
// the engine reports a phase when the first step of it starts.
//   Check    the file and the device are what the flasher expects (size, checksum, model,
//            battery) - nothing has been written yet
//   Prepare  commands that put the device in a state to receive (begin of upgrade)
//   Detach   the device resets into its boot loader (it may leave the bus)
//   Write    the image goes to the device
//   Attach   the device comes back (only the same device is accepted)
//   Reload   the new version is read back
//   Cleanup  runs always, also after a failure or a cancellation
enum class Phase : std::uint8_t { Check, Prepare, Detach, Write, Attach, Reload, Cleanup };

// "check", "prepare", ... (log lines and result texts).
const char* phaseName(Phase phase);

enum class Outcome : std::uint8_t { Succeeded, Failed, Cancelled };

// What a failure came from, as the device, its chip library or its flashing tool told it, so that
// the person is told that kind and not a guess from the phase it happened in.
//   Unstated     the context alone tells (a file that cannot be read, a protocol fault)
//   NoAnswer     the device stopped answering: a reply, a transfer or the tool's output ran out of
//                time, or it answered only nonsense
//   Removed      the device left the bus
//   Refused      the device, its library or its tool turned the image or a command down
//   Unavailable  the installation lacks what this upgrade needs (a flashing tool, a chip's boot code)
//   Untold       it failed and nothing says why (a tool's failure status whose meaning is not its
//                output's): the person is told that it failed, and no guess
enum class FailureCause : std::uint8_t { Unstated, NoAnswer, Removed, Refused, Unavailable, Untold };

// What one step returns: done, or why not, with the context a person needs to understand it
// ("block 17 of 240: no reply within 2000 ms").
class [[nodiscard]] StepResult {
public:
    static StepResult done() { return StepResult(Outcome::Succeeded, {}); }
    static StepResult failed(QString context, FailureCause cause = FailureCause::Unstated)
    {
        return StepResult(Outcome::Failed, std::move(context), cause);
    }
    static StepResult cancelled() { return StepResult(Outcome::Cancelled, QStringLiteral("cancelled")); }

    bool ok() const { return outcome_ == Outcome::Succeeded; }
    Outcome outcome() const { return outcome_; }
    const QString& context() const { return context_; }
    FailureCause cause() const { return cause_; }
    // The same failure with more context in front ("piece 3 of 9: " + a wait's own words), its
    // cause kept.
    StepResult within(const QString& prefix) const { return StepResult(outcome_, prefix + context_, cause_); }
    // The same result with the cause a step learnt afterwards (a tool's exit status).
    StepResult because(FailureCause cause) const { return StepResult(outcome_, context_, cause); }

private:
    StepResult(Outcome outcome, QString context, FailureCause cause = FailureCause::Unstated)
        : outcome_(outcome), context_(std::move(context)), cause_(cause)
    {
    }

    Outcome outcome_;
    QString context_;
    FailureCause cause_;
};

// How a run ended. Told exactly once per run, on the main thread.
struct UpdateResult {
    Outcome outcome = Outcome::Failed;
    // Where a failure or cancellation happened (the phase and step of the first step that did
    // not succeed); for a success the last phase run.
    Phase phase = Phase::Check;
    QString step;
    // "write (stream file): block 17 of 240: no reply within 2000 ms"; empty on success.
    QString message;
    // What the failure came from (its first failing step's cause, or the removal or silence the
    // engine saw); Unstated on success and where nothing told.
    FailureCause cause = FailureCause::Unstated;
    // The device at the end: the record the run started with or, once the device came back after
    // a reset, the record of the returned device (a view shows and keeps this one).
    VXUSBDevicePtr device;
    // The version the Reload phase read back (FlashSession::reportVersion()); empty when the
    // flasher reads none or the run ended before.
    QString version;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
};

} // namespace firmware
