/*
 * Gives a flashing step, which runs on the engine's worker thread, blocking calls over the run's
 * shared UpdateRunState. Reports, arrivals, tool output and stops reach that state from outside
 * and are read under its mutex; the waits sleep on its condition `changed` and look at the state
 * again after each wake. What concerns the listener, the subscription or the tool process goes the
 * other way, to the main thread through onMain(). A wait ends as done, with the run's stop result,
 * or with a failure of its own.
 */
#include "devices/update/FlashSession.h"

#include "devices/update/UpdateRunState.h"
#include "foundation/log/VXLogger.h"
#include "platform/hid/RawHidAccess.h"
#include "platform/serial/SerialPortList.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace firmware {

// familyIdentity stays empty here. While it is empty, waitForDeviceOr() judges a unit at another
// port by its serial number and does not ask the rule's identityOf.
DeviceIdentity DeviceIdentity::of(const VXUSBDevice& device)
{
    return {.vendorId = device.vendor_id(),
            .productId = device.product_id(),
            .locationId = device.locationID(),
            .serialNumber = device.serial_number(),
            .familyIdentity = {}};
}

FlashSession::FlashSession(std::shared_ptr<UpdateRunState> state) : state_(std::move(state)) {}

// Hands out a copy of the pointer made under the lock, since waitForDeviceOr() puts another object
// in its place when the device comes back. A step should ask again after a restart instead of
// keeping the old pointer.
VXUSBDevicePtr FlashSession::device() const
{
    std::lock_guard lock(state_->mutex);
    return state_->device;
}

// Null both when there is no device and when it is not a HID device, so callers have one case to
// check.
std::shared_ptr<VXHIDDevice> FlashSession::hidDevice() const
{
    return std::dynamic_pointer_cast<VXHIDDevice>(device());
}

// Read without the lock, here and in waitForDeviceOr(), so the identity has to stay unchanged
// while a step runs.
const DeviceIdentity& FlashSession::identity() const
{
    return state_->identity;
}

platform::Clock& FlashSession::clock() const
{
    return *state_->clock;
}

std::shared_ptr<platform::RawHidAccess> FlashSession::rawHid() const
{
    return state_->access.rawHid ? state_->access.rawHid() : nullptr;
}

std::shared_ptr<platform::SerialPortList> FlashSession::serialPorts() const
{
    return state_->access.serialPorts ? state_->access.serialPorts() : nullptr;
}

StepResult FlashSession::stopPreview()
{
    if (!state_->access.stopPreview) return StepResult::done();
    // Shared with the capture queue's callback, which may come after this step has given up.
    auto stopped = std::make_shared<std::atomic_bool>(false);
    // The flag is set before the wake: the waiter looks at it once it is awake and would go back
    // to sleep if it still read false.
    state_->access.stopPreview([stopped, wake = waker()] {
        stopped->store(true);
        wake();
    });
    StepResult idle = waitUntil([&stopped] { return stopped->load(); }, kPreviewStopWaitMs);
    // A stop of the run is passed on as it is. A plain time-out is reworded, so that the failure
    // names the preview and not a missing reply.
    if (!idle.ok() && !stopping())
        return StepResult::failed(QStringLiteral("the camera preview did not stop: ") + idle.context());
    return idle;
}

// Needs no lock, and may be called with it held, as waitForReport() does.
void FlashSession::activity()
{
    state_->lastActivityMs.store(state_->clock->nowMs());
}

// A repeated percentage still counts as activity but is not posted again: 41, 41, 42 gives two
// updates. Values outside the range are cut, so 120 is told as 100.
void FlashSession::progress(int percent)
{
    activity();
    percent = std::clamp(percent, 0, 100);
    if (percent == state_->lastProgress) return;
    state_->lastProgress = percent;
    state_->onMain([percent](UpdateRunState& self) {
        // The run may have ended between the post and this call on the main thread; then nobody is
        // told.
        if (self.ended) return;
        if (self.listening && self.listener.progress) self.listener.progress(percent);
        if (self.flasher.announceProgress) self.flasher.announceProgress(percent);
    });
}

// Unlike progress(), this neither counts as activity nor drops repeats.
void FlashSession::notice(const QString& key)
{
    state_->onMain([key](UpdateRunState& self) {
        if (!self.ended && self.listening && self.listener.notice) self.listener.notice(key);
    });
}

void FlashSession::reportVersion(const QString& version)
{
    std::lock_guard lock(state_->mutex);
    state_->version = version;
}

bool FlashSession::stopping() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stop != StopReason::None;
}

StepResult FlashSession::stopResult() const
{
    std::lock_guard lock(state_->mutex);
    return state_->stopResultLocked();
}

// The stop is looked at after the sleep, so a step that returns a result that is not ok ends here
// when the run was stopped meanwhile.
StepResult FlashSession::pause(std::int64_t delayMs)
{
    state_->clock->sleepMs(delayMs);
    return stopResult();
}

StepResult FlashSession::waitForReport(const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                                       QByteArray* report)
{
    // An interval of 0 and an empty function turn the resending off.
    return waitForReport(matches, timeoutMs, report, 0, {});
}

namespace {

// How much of a failed tool's last line of output its run's failure tells.
constexpr qsizetype kLastWordsLength = 160;

// A wake-up of the worker at a time of the platform clock, cancelled when it goes out of scope.
class Wake {
public:
    explicit Wake(UpdateRunState& state) : state_(state) {}
    ~Wake() { cancel(); }
    // Replaces a time set earlier. A time already past is raised to now, which gives a delay of 0
    // and not a negative one.
    void at(std::int64_t dueMs)
    {
        cancel();
        const std::int64_t nowMs = state_.clock->nowMs();
        dueMs_ = std::max(nowMs, dueMs);
        id_ = state_.wakeAfter(dueMs_ - nowMs);
    }
    void cancel()
    {
        // Id 0 stands for no timer, so a second cancel(), such as the destructor's after an
        // explicit one, leaves the clock alone.
        if (id_ != 0) state_.clock->cancel(id_);
        id_ = 0;
        dueMs_ = platform::Clock::kNever;
    }
    // When it comes; Clock::kNever when none is set.
    std::int64_t dueMs() const { return dueMs_; }

private:
    UpdateRunState& state_;
    platform::Clock::TimerId id_ = 0;
    std::int64_t dueMs_ = platform::Clock::kNever;
};

// Waits for the run's state to change, on the platform clock until the first of `wakes` (the device's
// reports and arrivals, delivered on the main thread, end it too): a test that moves time while the
// worker waits on the clock sees this wait as it sees a pause.
void waitOnClock(UpdateRunState& state, std::unique_lock<std::mutex>& lock, std::initializer_list<const Wake*> wakes)
{
    // An unset wake counts as kNever. With wakes due at 5000 and 1200 the wait lasts until 1200 at
    // the latest; with none set, a change of the state has to end it.
    std::int64_t wakeAtMs = platform::Clock::kNever;
    for (const Wake* wake : wakes) wakeAtMs = std::min(wakeAtMs, wake->dueMs());
    state.changed.waitOnClock(lock, *state.clock, wakeAtMs);
}

} // namespace

// Takes the queued reports oldest first, including those that came before the call, and throws
// away the ones `matches` refuses; reports behind the match stay for the next call. `matches` runs
// with the state's mutex held, so it must not call session methods that lock it, such as device()
// or stopping().
StepResult FlashSession::waitForReport(const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                                       QByteArray* report, std::int64_t resendEveryMs,
                                       const std::function<bool()>& resend)
{
    UpdateRunState& state = *state_;
    const std::int64_t start = state.clock->nowMs();
    // -1 stands for no deadline: with a timeout of 0 or less the wait goes on until a match, a
    // stop or a failed resend. A timeout of 500 ms at clock time 10000 gives 10500.
    const std::int64_t deadline = timeoutMs > 0 ? start + timeoutMs : -1;
    std::int64_t nextResend = resendEveryMs > 0 && resend ? start + resendEveryMs : -1;
    Wake deadlineWake(state);
    Wake resendWake(state);
    if (deadline >= 0) deadlineWake.at(deadline);
    if (nextResend >= 0) resendWake.at(nextResend);

    std::unique_lock lock(state.mutex);
    for (;;) {
        // The queue is emptied before the stop and the deadline are looked at, so a reply that is
        // already there wins over both.
        while (!state.reports.empty()) {
            QByteArray next = std::move(state.reports.front());
            state.reports.pop_front();
            activity();
            if (matches(next)) {
                if (report) *report = std::move(next);
                return StepResult::done();
            }
        }
        if (state.stop != StopReason::None) return state.stopResultLocked();
        const std::int64_t now = state.clock->nowMs();
        if (deadline >= 0 && now >= deadline)
            return StepResult::failed(QStringLiteral("no reply within %1 ms").arg(timeoutMs), FailureCause::NoAnswer);
        if (nextResend >= 0 && now >= nextResend) {
            // resend() is the caller's code and may use session methods that lock the mutex.
            // Reports that come in meanwhile are queued and read on the next round.
            lock.unlock();
            const bool sent = resend();
            activity();
            lock.lock();
            if (!sent) return StepResult::failed(QStringLiteral("the request could not be sent again"));
            // The next one counts from when this one went out.
            nextResend = state.clock->nowMs() + resendEveryMs;
            // With an interval of 200 ms, a request due at 1000 but sent at 1050 is followed by
            // one at 1250, not 1200.
            resendWake.at(nextResend);
            continue;
        }
        waitOnClock(state, lock, {&deadlineWake, &resendWake});
    }
}

bool ReplyFilter::takes(const devices::DecodedReply& reply) const
{
    // An empty `settings` list takes nothing, whereas an unset unit or an empty `accept` just
    // leaves that check out.
    if (std::ranges::find(settings, reply.setting) == settings.end()) return false;
    if (unit && reply.unit != *unit) return false;
    return !accept || accept(reply);
}

StepResult FlashSession::waitForReply(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DecodedReply* reply)
{
    return waitForReply(filter, timeoutMs, reply, 0, {});
}

StepResult FlashSession::waitForReply(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DecodedReply* reply,
                                      std::int64_t resendEveryMs, const std::function<bool()>& resend)
{
    // Held for the whole wait, so that the object the table was asked from stays alive even if the
    // run gives up its own pointer to it.
    const std::shared_ptr<VXHIDDevice> device = hidDevice();
    const devices::CommandTable* table = device ? device->commandTable() : nullptr;
    if (!table) return StepResult::failed(QStringLiteral("the device has no command table to read its replies by"));
    std::optional<devices::DecodedReply> taken;
    StepResult heard = waitForReport(
        [table, &filter, &taken](const QByteArray& report) {
            std::optional<devices::DecodedReply> decoded = table->decode(report);
            // A reply refused here is used up by waitForReport(): a later wait with another filter
            // will not see it.
            if (!decoded || !filter.takes(*decoded)) return false;
            taken = std::move(decoded);
            return true;
        },
        timeoutMs, nullptr, resendEveryMs, resend);
    // `taken` is set whenever the wait ended as done, as the closure fills it before it returns
    // true. On failure *reply is left untouched.
    if (heard.ok() && reply) *reply = std::move(*taken);
    return heard;
}

StepResult FlashSession::waitForValue(const ReplyFilter& filter, std::int64_t timeoutMs, devices::DeviceValue* value)
{
    devices::DecodedReply reply;
    StepResult heard = waitForReply(filter, timeoutMs, &reply);
    if (heard.ok() && value) *value = std::move(reply.value);
    return heard;
}

StepResult FlashSession::askForValue(const std::shared_ptr<VXHIDDevice>& other, devices::SettingKey setting,
                                     QByteArrayView data, std::int64_t timeoutMs, devices::DeviceValue* value)
{
    const devices::CommandTable* table = other ? other->commandTable() : nullptr;
    // A null `other` gets past this check with a null table; askDevice() then refuses it before
    // the closure could use the table.
    if (other && !table)
        return StepResult::failed(QStringLiteral("the device has no command table to read its replies by"));
    std::optional<devices::DecodedReply> taken;
    const QByteArray request = data.toByteArray();
    StepResult heard = askDevice(
        other, [setting, &request](VXHIDDevice& device) { return device.sendGet(setting, request); },
        [table, setting, &taken](const QByteArray& report) {
            std::optional<devices::DecodedReply> decoded = table->decode(report);
            // Asks for the kind as well as the setting, so another kind of reply about the same
            // setting does not end the wait.
            if (!decoded || decoded->setting != setting || decoded->kind != devices::ReplyKind::Value) return false;
            taken = std::move(decoded);
            return true;
        },
        timeoutMs, nullptr);
    if (heard.ok() && value) *value = std::move(taken->value);
    return heard;
}

void FlashSession::stepProgress(int percent)
{
    if (!weighted_) {
        progress(percent);
        return;
    }
    // For a share that starts at 33.33 and is 33.33 wide, 50 percent gives 16.67 here and a run
    // progress of 33 + 16 = 49; 100 percent gives 33 + 33 = 66.
    const double into = std::clamp(percent, 0, 100) * shareWidth_ / 100.0;
    // Whole percentages, rounded down (a share never shows its end before it ends): the share
    // starts at the whole percent where the shares before it end, and moves by whole percent of
    // its own, so thirds read 33 + percent / 3, as a device's own bar counts them. The tolerance
    // keeps 3 x 33.33... from reading 0.99... (the run's progress is cut at 100).
    progress(static_cast<int>(std::floor(shareFrom_ + 1e-9)) + static_cast<int>(into + 1e-9));
}

// Start and width are percentages of the whole run. With `weighted` false they are not used, and
// stepProgress() passes its percentage on unscaled.
void FlashSession::setStepShare(double fromPercent, double widthPercent, bool weighted)
{
    shareFrom_ = fromPercent;
    shareWidth_ = widthPercent;
    weighted_ = weighted;
}

StepResult FlashSession::waitUntil(const std::function<bool()>& ready, std::int64_t timeoutMs)
{
    return waitUntil(ready, timeoutMs, WokenBy::AnyThread);
}

// `ready` is called with the state's mutex held and must not lock it again. It is asked before the
// stop and the deadline, so a condition that is already true wins over both. Whoever makes it true
// has to signal `changed` afterwards, as waker() does, or the waiter sleeps on.
StepResult FlashSession::waitUntil(const std::function<bool()>& ready, std::int64_t timeoutMs, WokenBy wokenBy)
{
    UpdateRunState& state = *state_;
    const std::int64_t deadline = timeoutMs > 0 ? state.clock->nowMs() + timeoutMs : -1;
    Wake deadlineWake(state);
    if (deadline >= 0) deadlineWake.at(deadline);
    std::unique_lock lock(state.mutex);
    for (;;) {
        if (ready()) return StepResult::done();
        if (state.stop != StopReason::None) return state.stopResultLocked();
        if (deadline >= 0 && state.clock->nowMs() >= deadline)
            return StepResult::failed(QStringLiteral("no reply within %1 ms").arg(timeoutMs), FailureCause::NoAnswer);
        // Where the main thread makes `ready` true, the wait can sleep on the platform clock.
        // Otherwise it sleeps on the condition alone, and deadlineWake is what rouses it at the
        // deadline.
        if (wokenBy == WokenBy::MainThread)
            waitOnClock(state, lock, {&deadlineWake});
        else
            state.changed.wait(lock);
    }
}

std::function<void()> FlashSession::waker() const
{
    // Holds the state weakly: a callback kept beyond the run neither prolongs the state's life nor
    // touches one that is gone.
    return [weak = std::weak_ptr<UpdateRunState>(state_)] {
        auto state = weak.lock();
        if (!state) return;
        // Taking the lock orders this after a waiter's look at `ready`: the wake is never lost.
        {
            std::lock_guard lock(state->mutex);
        }
        state->changed.notify_all();
    };
}

// Asks a device other than the one being flashed and waits for a matching report. Both the
// subscription and the queue serve one request at a time.
StepResult FlashSession::askDevice(const std::shared_ptr<VXHIDDevice>& other,
                                   const std::function<int(VXHIDDevice&)>& send,
                                   const std::function<bool(const QByteArray&)>& matches, std::int64_t timeoutMs,
                                   QByteArray* reply)
{
    if (!other) return StepResult::failed(QStringLiteral("there is no device to ask"));
    UpdateRunState& state = *state_;
    {
        std::lock_guard lock(state.mutex);
        // A late answer to an earlier request could otherwise pass for the answer to this one.
        state.otherReports.clear();
    }
    std::weak_ptr<UpdateRunState> weak = state_;
    devices::DeviceListener listener;
    // These reports go into a queue of their own, apart from those of the flashed device that
    // waitForReport() reads.
    listener.report = [weak](const QByteArray& report) {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex);
            self->otherReports.push_back(report);
        }
        self->changed.notify_all();
    };
    // Ends before this returns; a delivery already under way only reaches the state above.
    devices::DeviceSubscription subscription = other->events().subscribe(std::move(listener));
    // Sent after the subscription is in place: an answer that comes before send() returns is
    // queued, and the first look of waitUntil() finds it.
    if (send(*other) != 0) return StepResult::failed(QStringLiteral("the request was not written"));

    // waitUntil() asks this under the state's lock. The other device's reports come on the main thread.
    return waitUntil(
        [&state, &matches, reply] {
            while (!state.otherReports.empty()) {
                QByteArray next = std::move(state.otherReports.front());
                state.otherReports.pop_front();
                if (matches(next)) {
                    if (reply) *reply = std::move(next);
                    return true;
                }
            }
            return false;
        },
        timeoutMs, WokenBy::MainThread);
}

// Call this before the write that makes the device leave, since the removal is noticed on the main
// thread and may follow at once.
void FlashSession::expectRemoval()
{
    std::lock_guard lock(state_->mutex);
    state_->removalExpected = true;
}

void FlashSession::removalNoLongerExpected()
{
    std::lock_guard lock(state_->mutex);
    state_->removalExpected = false;
}

// Sets the same mark as expectRemoval(), as a function that can be handed to code outside the
// session; it does nothing once the state is gone.
std::function<void()> FlashSession::removalExpecter() const
{
    return [weak = std::weak_ptr<UpdateRunState>(state_)] {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->removalExpected = true;
        }
    };
}

bool FlashSession::deviceGone() const
{
    std::lock_guard lock(state_->mutex);
    return state_->gone;
}

// A removal may be recorded a moment after the write that failed because of it, hence the pause
// and the second look. The pause's own result is dropped, because a stop for another reason does
// not mean that the device left.
bool FlashSession::leftWithin(std::int64_t graceMs)
{
    if (!deviceGone()) (void)pause(graceMs);
    std::lock_guard lock(state_->mutex);
    return state_->gone || state_->stop == StopReason::DeviceLost;
}

namespace {

// Ids are padded to four hexadecimal digits and the location to eight, so vendor 0x1a2 reads 01a2.
// The serial number is put in last: a place marker such as %1 inside it would be replaced by a
// later arg().
QString describe(const VXUSBDevice& device)
{
    return QStringLiteral("%1:%2 at location 0x%3 with serial \"%4\"")
        .arg(device.vendor_id(), 4, 16, QLatin1Char('0'))
        .arg(device.product_id(), 4, 16, QLatin1Char('0'))
        .arg(device.locationID(), 8, 16, QLatin1Char('0'))
        .arg(device.serial_number());
}

} // namespace

StepResult FlashSession::waitForDevice(std::int64_t timeoutMs, bool mayStay)
{
    return waitForDeviceOr({}, timeoutMs, mayStay);
}

StepResult FlashSession::waitForDeviceOr(const std::function<bool()>& ready, std::int64_t timeoutMs)
{
    return waitForDeviceOr(ready, timeoutMs, false);
}

// A unit of the right product at the original port is taken at once, or ends the wait as a failure
// if its serial number speaks against it. At another port a matching family identity is enough to
// take it at once; the remaining units are collected in `elsewhere`, and the serial number decides
// once the grace has passed.
StepResult FlashSession::waitForDeviceOr(const std::function<bool()>& ready, std::int64_t timeoutMs, bool mayStay)
{
    UpdateRunState& state = *state_;
    const SameDeviceRule& rule = state.flasher.sameDevice;
    const DeviceIdentity& original = state.identity;
    // Without a product list the device must return under the ids it left with. With a list, the
    // original ids count only if they are in it.
    auto isProduct = [&](const VXUSBDevice& candidate) {
        if (rule.products.empty())
            return candidate.vendor_id() == original.vendorId && candidate.product_id() == original.productId;
        return std::ranges::find(rule.products, std::make_pair(candidate.vendor_id(), candidate.product_id())) !=
               rule.products.end();
    };
    // An empty serial number matches nothing, not even another empty one.
    auto sameSerial = [&](const VXUSBDevice& candidate) {
        return !candidate.serial_number().isEmpty() && candidate.serial_number() == original.serialNumber;
    };
    // Many units of a model share a constant serial number: one at another port is taken on it only
    // once the device's own port has stayed empty this long, and only as the one unit of the model
    // that arrived elsewhere meanwhile.
    const std::int64_t otherPortGraceMs =
        timeoutMs > 0 ? std::min(kOtherPortGraceMs, timeoutMs / 2) : kOtherPortGraceMs;

    // Makes `candidate` the device (the lock not held).
    auto takeBack = [&](const VXUSBDevicePtr& candidate, std::unique_lock<std::mutex>& lock) {
        lock.lock();
        state.device = candidate;
        state.gone = false;
        // Reports still queued come from before the return; the next step could take one of them
        // for its answer.
        state.reports.clear();
        lock.unlock();
        state.onMain([candidate](UpdateRunState& self) {
            if (!self.ended) self.subscribeTo(candidate);
        });
        // The next step may write to it at once: its answer must find the subscription in place.
        lock.lock();
        // The stop belongs in the condition: a run that has ended skips subscribeTo(), so
        // listenedTo would not become the candidate.
        state.changed.wait(lock, [&] { return state.listenedTo == candidate || state.stop != StopReason::None; });
        // Returns with the lock held here but released on success. The lock object is the
        // caller's, and the caller returns at once in both cases.
        if (state.stop != StopReason::None) return state.stopResultLocked();
        lock.unlock();
        VX_LOG_INFO("firmware update %s: the device is back: %s", qUtf8Printable(state.flasher.name),
                    qUtf8Printable(describe(*candidate)));
        return StepResult::done();
    };

    const std::int64_t deadline = state.clock->nowMs() + timeoutMs;
    Wake deadlineWake(state);
    Wake graceWake(state);
    if (timeoutMs > 0) deadlineWake.at(deadline);
    // Units of the model that arrived at another port since the device left.
    std::vector<VXUSBDevicePtr> elsewhere;
    // The loop comes round on each wake, so this keeps the error below to one entry per wait.
    bool undecidedLogged = false;
    std::unique_lock lock(state.mutex);
    for (;;) {
        // Arrivals stay queued until the device has left, because before that none of them can be
        // its return.
        while (state.gone && !state.arrivals.empty()) {
            const VXUSBDevicePtr candidate = state.arrivals.front();
            state.arrivals.pop_front();
            if (!candidate || !isProduct(*candidate)) continue; // another product: not ours to judge
            // An arrival can be out of date when it is taken from the queue: the unit may have
            // been pulled out again meanwhile.
            if (state.closedLocked(*candidate)) {
                VX_LOG_INFO("firmware update %s: %s has gone again: not the device's return",
                            qUtf8Printable(state.flasher.name), qUtf8Printable(describe(*candidate)));
                continue;
            }
            // takeBack() takes the lock itself, and identityOf() is handed this session, whose
            // methods lock the same mutex.
            lock.unlock();
            activity();
            const QString serial = candidate->serial_number();
            if (candidate->locationID() == original.locationId) {
                // At the device's own port, only two known serial numbers that differ speak
                // against it, and the rule can waive even that.
                const bool same = rule.serialChangesAcrossReset || serial.isEmpty() ||
                                  original.serialNumber.isEmpty() || serial == original.serialNumber;
                if (!same) {
                    VX_LOG_ERROR("firmware update %s: %s is not the device being flashed",
                                 qUtf8Printable(state.flasher.name), qUtf8Printable(describe(*candidate)));
                    return StepResult::failed(QStringLiteral("another device came back (%1), not the one being flashed")
                                                  .arg(describe(*candidate)));
                }
                return takeBack(candidate, lock);
            }
            // A recorded family identity alone decides about another port: a unit with the right
            // serial number but another identity is not taken, not even after the grace.
            if (rule.identityOf && !original.familyIdentity.isEmpty()) {
                if (rule.identityOf(*this, candidate) == original.familyIdentity) return takeBack(candidate, lock);
            } else if (sameSerial(*candidate)) {
                VX_LOG_INFO(
                    "firmware update %s: %s has the serial number of the device being flashed; it is taken "
                    "only if the device's own port stays empty for %lld ms and no other unit of the model "
                    "arrives elsewhere",
                    qUtf8Printable(state.flasher.name), qUtf8Printable(describe(*candidate)),
                    static_cast<long long>(otherPortGraceMs));
                // The grace counts from when the device left, not from this arrival. It is cut to
                // half the timeout, so a wait of 4000 ms allows at most 2000.
                graceWake.at(state.goneAtMs + otherPortGraceMs);
            } else {
                // Another device of the model plugged in elsewhere meanwhile: not ours, and no reason to
                // give up on the one being flashed.
                VX_LOG_INFO("firmware update %s: %s is not the device being flashed; still waiting",
                            qUtf8Printable(state.flasher.name), qUtf8Printable(describe(*candidate)));
            }
            // Units that were refused are kept as well, since a second unit of the model makes a
            // matching serial number ambiguous. The search keeps a unit that arrives twice from
            // counting as two.
            if (std::ranges::find(elsewhere, candidate) == elsewhere.end()) elsewhere.push_back(candidate);
            lock.lock();
        }
        if (state.gone && !elsewhere.empty() && state.clock->nowMs() >= state.goneAtMs + otherPortGraceMs) {
            // Units that have left again no longer count, so an undecided case can still be
            // settled: of two units, the one that stays may be taken on a later round.
            std::erase_if(elsewhere, [&](const VXUSBDevicePtr& unit) { return state.closedLocked(*unit); });
            const auto sharing = std::ranges::count_if(elsewhere, [&](const VXUSBDevicePtr& unit) {
                return !(rule.identityOf && !original.familyIdentity.isEmpty()) && sameSerial(*unit);
            });
            // Two units of which one shares the serial number give size 2 and sharing 1, and
            // neither is taken. A single unit without it gives sharing 0, and the wait goes on.
            if (elsewhere.size() == 1 && sharing == 1) {
                const VXUSBDevicePtr candidate = elsewhere.front();
                lock.unlock();
                VX_LOG_INFO("firmware update %s: the device's own port stayed empty; it is back at another port",
                            qUtf8Printable(state.flasher.name));
                return takeBack(candidate, lock);
            }
            if (sharing > 0 && !undecidedLogged) {
                undecidedLogged = true;
                VX_LOG_ERROR(
                    "firmware update %s: %d units of the model arrived at other ports, %d of them with the "
                    "serial number of the device being flashed: none is taken for it",
                    qUtf8Printable(state.flasher.name), static_cast<int>(elsewhere.size()), static_cast<int>(sharing));
            }
        }
        // Asked with the mutex held, as in waitUntil(), and before the stop and the deadline.
        // waitForDevice() passes an empty function, which skips this.
        if (ready && ready()) return StepResult::done();
        if (state.stop != StopReason::None) return state.stopResultLocked();
        if (timeoutMs > 0 && state.clock->nowMs() >= deadline) {
            // With `mayStay`, a device that has not left by the deadline counts as done. Without a
            // timeout this point is not reached, so the flag then changes nothing. The failures
            // below tell a device that left and stayed away from one that did not leave at all.
            if (mayStay && !state.gone) return StepResult::done();
            if (state.gone)
                return StepResult::failed(QStringLiteral("the device did not come back within %1 ms").arg(timeoutMs),
                                          FailureCause::Removed);
            return StepResult::failed(QStringLiteral("the device did not restart within %1 ms").arg(timeoutMs),
                                      FailureCause::NoAnswer);
        }
        // `ready` may be made true by any thread; arrivals and removals come on the main thread.
        if (ready)
            state.changed.wait(lock);
        else
            waitOnClock(state, lock, {&deadlineWake, &graceWake});
    }
}

// runProcess() sets this to 0 before each start, and to -1 when a stop keeps the tool from
// starting.
int FlashSession::toolExitStatus() const
{
    std::lock_guard lock(state_->mutex);
    return state_->toolExitCode;
}

StepResult FlashSession::runTool(const QString& program, const QStringList& arguments,
                                 const std::function<void(const QString& line)>& onLine, std::int64_t idleTimeoutMs)
{
    return runProcess(program, arguments, onLine, idleTimeoutMs, false);
}

StepResult FlashSession::runToolPieces(const QString& program, const QStringList& arguments,
                                       const std::function<void(const QString& piece)>& onPiece,
                                       std::int64_t idleTimeoutMs)
{
    return runProcess(program, arguments, onPiece, idleTimeoutMs, true);
}

// Has the main thread start the tool, then handles its output here until the tool is reported
// finished. A cancelled run waits for that too, so the tool is no longer at work when the next
// step or the clean-up begins; a shutdown or a closing engine is the exception.
StepResult FlashSession::runProcess(const QString& program, const QStringList& arguments,
                                    const std::function<void(const QString& text)>& onLine, std::int64_t idleTimeoutMs,
                                    bool pieces)
{
    UpdateRunState& state = *state_;
    {
        std::lock_guard lock(state.mutex);
        if (state.stop != StopReason::None) return state.stopResultLocked();
        state.toolLines.clear();
        state.toolFinished = false;
        state.toolExitCode = 0;
        state.toolError.clear();
    }
    activity();
    // Captured by value, because a shutdown may let the worker leave this method before the main
    // thread gets to the call.
    state.onMain([program, arguments, pieces](UpdateRunState& self) {
        if (self.ended) return;
        bool stopped = false;
        {
            std::lock_guard lock(self.mutex);
            stopped = self.stop != StopReason::None;
            // A stop may come between the check above and this call. The tool is then not started,
            // and marking it finished lets the worker leave its loop.
            if (stopped) {
                self.toolFinished = true;
                self.toolExitCode = -1;
            }
        }
        if (stopped) {
            self.changed.notify_all();
            return;
        }
        self.startTool(program, arguments, pieces);
    });

    Wake idleWake(state);
    std::int64_t lastOutput = state.clock->nowMs();
    // The idle time counts from the start and then from each batch of output: with a limit of
    // 30000 ms a tool may run for an hour if it says something every 20 seconds.
    if (idleTimeoutMs > 0) idleWake.at(lastOutput + idleTimeoutMs);
    std::unique_lock lock(state.mutex);
    bool timedOut = false;
    QString lastWords; // the tool's last line of output: why it failed, where it says so
    for (;;) {
        if (!state.toolLines.isEmpty()) {
            // Takes the whole batch and handles it without the lock, so onLine may call session
            // methods such as stopping() or stepProgress().
            const QStringList lines = std::exchange(state.toolLines, {});
            lock.unlock();
            lastOutput = state.clock->nowMs();
            activity();
            for (const QString& text : lines)
                for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    if (!line.trimmed().isEmpty()) lastWords = line.simplified().left(kLastWordsLength);
            if (onLine)
                for (const QString& line : lines) onLine(line);
            if (idleTimeoutMs > 0) idleWake.at(lastOutput + idleTimeoutMs);
            lock.lock();
            continue;
        }
        // Reached only with no output waiting, so the last lines of a finished tool are handed on
        // before the loop ends.
        if (state.toolFinished) break;
        // Nobody will reap it now: a run cancelled just before the engine went must not wait for it.
        if (state.stop == StopReason::Shutdown || state.closing) return state.stopResultLocked();
        if (!timedOut && idleTimeoutMs > 0 && state.clock->nowMs() - lastOutput >= idleTimeoutMs) {
            // Stays set, so the kill is asked for once. The loop then goes on until the killed
            // tool is reported finished.
            timedOut = true;
            lock.unlock();
            state.onMain([](UpdateRunState& self) { self.killTool(); });
            lock.lock();
            continue;
        }
        state.changed.wait(lock);
    }
    // A killed tool may also leave an error or a bad exit status, so the stop and the time-out are
    // told first.
    if (state.stop != StopReason::None) return state.stopResultLocked();
    if (timedOut)
        return StepResult::failed(QStringLiteral("the tool said nothing for %1 ms").arg(idleTimeoutMs),
                                  FailureCause::NoAnswer);
    if (!state.toolError.isEmpty()) return StepResult::failed(state.toolError);
    // Status 3 after a last line "No  device found" reads: the tool ended with status 3 (it said
    // last: "No device found"), with runs of blanks reduced to one.
    if (state.toolExitCode != 0 && !lastWords.isEmpty())
        return StepResult::failed(QStringLiteral("the tool ended with status %1 (it said last: \"%2\")")
                                      .arg(state.toolExitCode)
                                      .arg(lastWords));
    if (state.toolExitCode != 0)
        return StepResult::failed(QStringLiteral("the tool ended with status %1").arg(state.toolExitCode));
    return StepResult::done();
}

} // namespace firmware
