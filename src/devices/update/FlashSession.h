#pragma once

#include "devices/core/VXHIDDevice.h"
#include "devices/update/Flasher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform {
class Clock;
class RawHidAccess;
class SerialPortList;
} // namespace platform

namespace firmware {

class UpdateRunState;

// The replies a wait takes: those the device's command table decodes as answering one of
// `settings` (a value or an acknowledgement), from `unit` where one is given (report-9 families),
// and for which `accept`, when given, holds (a status, the part a status is about). `accept`
// runs under the run's lock: it looks at the reply only.
//
//   ReplyFilter::of({speakerphone::UpgradeProgress, speakerphone::UpgradeResult})
struct ReplyFilter {
    std::vector<devices::SettingKey> settings;
    std::optional<std::uint8_t> unit;
    std::function<bool(const devices::DecodedReply& reply)> accept;

    template <devices::SettingEnum Setting>
    static ReplyFilter of(std::initializer_list<Setting> settings,
                          std::function<bool(const devices::DecodedReply&)> accept = {})
    {
        ReplyFilter filter;
        for (Setting setting : settings) filter.settings.push_back(devices::SettingKey(setting));
        filter.accept = std::move(accept);
        return filter;
    }
    bool takes(const devices::DecodedReply& reply) const;
};

// True when `reply` answers `setting` (a family's setting enumerator).
template <devices::SettingEnum Setting>
bool answers(const devices::DecodedReply& reply, Setting setting)
{
    return reply.setting == devices::SettingKey(setting);
}

// What a step of a flasher has of the engine while it runs: the device, the clock, progress,
// the device's reports, the wait for the same device back, external tools, and what the engine
// was given to reach besides the device (FlashAccess.h).
//
// Every wait here ends early when the run is stopping (cancelled in a cancellable step, timed
// out, the device lost) and then returns that reason: a step just passes a result that is not
// ok() on. The waits for the device (its reports, its replies, its return) wait on the platform
// clock until their time-out or resend (a virtual clock counts the worker among its sleepers, as in
// pause()); waitUntil() and waitForDeviceOr() with `ready`, which other threads end, do not.
//
//   firmware::StepResult streamImage(firmware::FlashSession& session) {
//       for (...) {
//           if (session.stopping()) return session.stopResult();
//           if (device->sendOutputData(packet) != 0) return StepResult::failed("block 3 of 9: not written");
//           session.progress(percent);
//       }
//       return StepResult::done();
//   }
//
// Threads: the engine's worker thread (the thread running the step) only.
class FlashSession {
public:
    explicit FlashSession(std::shared_ptr<UpdateRunState> state);

    // The device being flashed: the record the run started with, replaced by the record of the
    // same device when it has come back (waitForDevice()).
    VXUSBDevicePtr device() const;
    // The same as a HID record; nullptr for a device without HID.
    std::shared_ptr<VXHIDDevice> hidDevice() const;
    // Who the device was when the run started.
    const DeviceIdentity& identity() const;
    platform::Clock& clock() const;

    // The raw HID nodes (a boot loader, a second interface of the device); nullptr when the
    // engine was given none.
    std::shared_ptr<platform::RawHidAccess> rawHid() const;
    // The serial ports; nullptr when the engine was given none.
    std::shared_ptr<platform::SerialPortList> serialPorts() const;
    // Stops the application's camera preview and waits until nothing streams any more (the stop
    // is queued behind whatever the capture queue is doing, a camera still opening perhaps): nothing
    // may stream from a camera whose flash is written. Fails with "the camera preview did not stop"
    // after kPreviewStopWaitMs of the platform clock, and with the stop reason when the run stops
    // meanwhile. Done at once when the engine was given no stop.
    [[nodiscard]] StepResult stopPreview();
    static constexpr std::int64_t kPreviewStopWaitMs = 5000;

    // The step moved on: restarts the step's idle time-out.
    void activity();
    // Progress of the whole run, 0 to 100 (clamped). Told on the main thread when it changes;
    // counts as activity.
    void progress(int percent);
    // A notice of the device for the user (a localisation key), told on the main thread after
    // the progress reported before it.
    void notice(const QString& key);

    // The version the device reports after its upgrade (a Reload step): the end result carries it.
    void reportVersion(const QString& version);

    // True once the run has to stop; stopResult() says why.
    bool stopping() const;
    StepResult stopResult() const;
    // Waits `delayMs` on the platform clock; the stop reason when the run stopped meanwhile.
    StepResult pause(std::int64_t delayMs);

    // The next input report of the device that `matches` (reports before it that do not match
    // are dropped). A report that arrived since the previous wait counts. Fails with "no reply
    // within N ms" after `timeoutMs` (0: no limit but the step's idle time-out). Each report
    // received counts as activity.
    StepResult waitForReport(const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                             QByteArray* report);
    // The same with a resend timer: `resend` runs every `resendEveryMs` until the reply comes
    // (a request the device may miss). A resend that returns false ends the wait as a failure.
    StepResult waitForReport(const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                             QByteArray* report, std::int64_t resendEveryMs, const std::function<bool()>& resend);

    // The next reply of the device to `setting` (to the one from `unit`), decoded by the device's
    // command table exactly as a page's session decodes it: a report the table does not decode
    // as that setting (another command, a reply too short for its layout) is passed over. The
    // time-out, the stop and the activity are those of waitForReport(). `value` gets the decoded
    // value (an Acknowledgement for the answer to a set command or an action).
    template <devices::SettingEnum Setting>
    StepResult waitForReply(Setting setting, std::int64_t timeoutMs, devices::DeviceValue* value)
    {
        return waitForValue(ReplyFilter::of({setting}), timeoutMs, value);
    }
    template <devices::SettingEnum Setting>
    StepResult waitForReply(Setting setting, std::uint8_t unit, std::int64_t timeoutMs, devices::DeviceValue* value)
    {
        ReplyFilter filter = ReplyFilter::of({setting});
        filter.unit = unit;
        return waitForValue(filter, timeoutMs, value);
    }
    // The next reply `filter` takes, whole (which setting it answers, its kind, value and unit).
    StepResult waitForReply(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DecodedReply* reply);
    // The same with the resend timer of waitForReport().
    StepResult waitForReply(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DecodedReply* reply,
                            std::int64_t resendEveryMs, const std::function<bool()>& resend);

    // For a transport of the flasher's own (a serial port): waits until `ready` holds. `ready` is
    // asked at once and after each waker() call (and must not block); fails with "no reply within
    // N ms" after `timeoutMs` (0: no limit but the step's idle time-out).
    StepResult waitUntil(const std::function<bool()>& ready, std::int64_t timeoutMs);
    // Wakes waitUntil(): call it from any thread when something `ready` looks at has changed.
    // Harmless after the run has ended.
    std::function<void()> waker() const;

    // Asks another device than the one being flashed (a candidate for its return, in a family's
    // identityOf) and waits for its reply: `send` writes the request, the first report of that
    // device that `matches` is the reply. Fails after `timeoutMs` (0: as waitUntil()).
    StepResult askDevice(const std::shared_ptr<VXHIDDevice>& other, const std::function<int(VXHIDDevice&)>& send,
                         const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                         QByteArray* reply);

    // Asks another device for `setting` (its get command, with `data` where it takes any) and waits
    // for the reply, decoded by that device's command table as waitForReply() decodes.
    template <devices::SettingEnum Setting>
    StepResult askDevice(const std::shared_ptr<VXHIDDevice>& other, Setting setting, std::int64_t timeoutMs,
                         devices::DeviceValue* value, QByteArrayView data = {})
    {
        return askForValue(other, devices::SettingKey(setting), data, timeoutMs, value);
    }

    // Progress within the running step, 0 to 100: mapped to the run's progress by the step's
    // share (Step::weight). Without weights in the flasher it is the run's progress itself.
    void stepProgress(int percent);
    // Set by the engine before each step: where the step's share of the run begins and how wide
    // it is, in percent of the run (width 0: the step has no share; its progress stays where the shares before it end).
    void setStepShare(double fromPercent, double widthPercent, bool weighted);

    // expectRemoval() callable from any thread at any time (by a transport that hears first that
    // the device is about to restart); does nothing once the run has gone.
    std::function<void()> removalExpecter() const;
    // The next removal of the device is expected (the step ordered the reset itself).
    void expectRemoval();
    // The device answered instead of leaving: a removal from now on is a loss again.
    void removalNoLongerExpected();
    // True once the device has left (expectedly) and not come back yet.
    bool deviceGone() const;
    // After a transfer that found no answer: waits `graceMs` on the platform clock for a removal
    // to be told (a pulled cable fails a transfer a moment before the system says the device
    // left) and says whether the device has left meanwhile, expectedly or not.
    bool leftWithin(std::int64_t graceMs);
    // Waits until the same device is back (SameDeviceRule) and makes it device(). Fails after
    // `timeoutMs`, or at once when a device of the model that is not the same one arrives at its port.
    // A record that has gone again (a removal heard, a closed HID interface) is never taken; one at
    // another port on its serial number alone only after kOtherPortGraceMs (at most half the
    // time-out) with the device's own port empty, and only as the one unit of the model that
    // arrived elsewhere.
    // With `mayStay`, a device that has not left within `timeoutMs` also leads on: a reset after
    // which the device may or may not re-enumerate.
    StepResult waitForDevice(std::int64_t timeoutMs, bool mayStay = false);
    static constexpr std::int64_t kOtherPortGraceMs = 10000;
    // As waitForDevice(), but also done as soon as `ready` holds (asked as waitUntil() asks it, woken
    // by waker()): a device that may come back, or say it is done some other way first.
    StepResult waitForDeviceOr(const std::function<bool()>& ready, std::int64_t timeoutMs);

    // Runs an external program with an argument list (never through a shell) and waits for it to
    // end. Each line it writes to standard output or standard error goes to `onLine` (on this
    // thread) and counts as activity. Fails when it cannot start, exits with a status other than
    // 0, or says nothing for `idleTimeoutMs` (0: no limit); the program is killed when the run
    // stops.
    StepResult runTool(const QString& program, const QStringList& arguments,
                       const std::function<void(const QString& line)>& onLine, std::int64_t idleTimeoutMs);
    // The same for a tool whose standard output is read as it comes: `onPiece` gets each piece the
    // pipe delivered, decoded as UTF-8 (a character cut at the end of a piece is completed by the
    // next one; a piece with bytes that are not UTF-8 comes as an empty text). Every piece counts as
    // activity; standard error goes to the log. When the run stops the tool is asked to terminate
    // and killed after a short grace.
    StepResult runToolPieces(const QString& program, const QStringList& arguments,
                             const std::function<void(const QString& piece)>& onPiece, std::int64_t idleTimeoutMs);
    // The exit status of the last tool run() or runToolPieces() ran (0 before any; -1 when it did
    // not end by itself).
    int toolExitStatus() const;

private:
    // What ends a wait besides its time-out: the main thread alone (the device's reports and arrivals,
    // which a test delivers by running its loop), or any thread (a transport's reader, a chip library's
    // thread, which a test does not run). Only the first kind of wait counts as a wait on the clock.
    enum class WokenBy : std::uint8_t { MainThread, AnyThread };
    StepResult waitUntil(const std::function<bool()>& ready, std::int64_t timeoutMs, WokenBy wokenBy);
    StepResult waitForDeviceOr(const std::function<bool()>& ready, std::int64_t timeoutMs, bool mayStay);
    StepResult runProcess(const QString& program, const QStringList& arguments,
                          const std::function<void(const QString& text)>& onText, std::int64_t idleTimeoutMs,
                          bool pieces);
    StepResult waitForValue(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DeviceValue* value);
    StepResult askForValue(const std::shared_ptr<VXHIDDevice>& other, devices::SettingKey setting, QByteArrayView data,
                           std::int64_t timeoutMs, devices::DeviceValue* value);

    std::shared_ptr<UpdateRunState> state_;
    double shareFrom_ = 0;
    double shareWidth_ = 100;
    bool weighted_ = false;
};

} // namespace firmware
