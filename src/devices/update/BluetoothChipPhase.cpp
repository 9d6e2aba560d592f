#include "devices/update/BluetoothChipPhase.h"

#include "devices/core/VXUSBDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace firmware {

namespace {

// What the bridge said, handed from its thread to the steps.
struct Heard {
    // Taken after the run's lock, never before it: a waiting step looks at this under the run's lock.
    std::mutex mutex;
    std::deque<int> progress;
    bool spoke = false;
    bool reboot = false;
    bool success = false; // after the reboot only
    std::optional<QString> failure;
    FailureCause failureCause = FailureCause::Unstated;
    bool ended = false;
    std::vector<platform::NotificationCenter::Token> observers;

    ~Heard()
    {
        for (platform::NotificationCenter::Token token : observers)
            platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
};

// Once the part has ended, what the bridge still says counts for nothing.
bool hasEnded(Heard& heard)
{
    std::lock_guard lock(heard.mutex);
    return heard.ended;
}

// Listens to the bridge's notifications; each wakes the step that waits. `first`, where given,
// runs before the word is recorded and outside our lock: it takes the run's lock, and a waiting
// step holds the run's lock while it takes ours to look at what was heard. Taken the other way
// round on the bridge's thread, the two threads would wait for each other for ever.
void listen(const std::shared_ptr<Heard>& heard, const std::function<void()>& wake,
            const std::function<void()>& expectRemoval)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<Heard> weak = heard;
    const auto observe = [&](const char* name, std::function<void(Heard&, const platform::Notification&)> act,
                             std::function<void()> first = {}) {
        heard->observers.push_back(center.addObserver(
            QString::fromLatin1(name),
            [weak, wake, act = std::move(act), first = std::move(first)](const platform::Notification& notification) {
                const auto shared = weak.lock();
                if (!shared) return;
                if (first && !hasEnded(*shared)) first();
                {
                    std::lock_guard lock(shared->mutex);
                    if (shared->ended) return;
                    shared->spoke = true;
                    act(*shared, notification);
                }
                wake();
            }));
    };
    observe(kChipProgressNotification, [](Heard& h, const platform::Notification& n) {
        h.progress.push_back(n.userInfo.value(QStringLiteral("progress")).toInt());
    });
    // The device restarts right after: its going is expected from this moment on, not only once
    // the step has looked.
    observe(
        kChipRebootNotification, [](Heard& h, const platform::Notification&) { h.reboot = true; }, expectRemoval);
    observe(kChipSuccessNotification, [](Heard& h, const platform::Notification&) {
        if (h.reboot) {
            h.success = true;
        } else {
            VX_LOG_INFO("Bluetooth chip: a success before the restart counts for nothing");
        }
    });
    observe(kChipFailNotification, [](Heard& h, const platform::Notification& n) {
        h.failure = QStringLiteral("the Bluetooth chip's update failed (%1 %2)")
                        .arg(n.userInfo.value(QStringLiteral("code")).toInt())
                        .arg(n.userInfo.value(QStringLiteral("text")).toString());
        h.failureCause = chipFailureCause(n.userInfo.value(QStringLiteral("cause")).toString());
    });
}

// The transfer's percentage within the part's share, never its end before the restart.
int shown(int percent)
{
    return std::min(99, std::clamp(percent, 0, 100));
}

} // namespace

FailureCause chipFailureCause(const QString& cause)
{
    if (cause == QLatin1String("timeout")) return FailureCause::NoAnswer;
    if (cause == QLatin1String("removed")) return FailureCause::Removed;
    if (cause == QLatin1String("refused")) return FailureCause::Refused;
    return FailureCause::Unstated;
}

// The bridge's failure, with what it came from; a unit that has left meanwhile was pulled out,
// whatever the bridge made of it.
StepResult chipFailed(const QString& failure, FailureCause cause, const FlashSession& session)
{
    return StepResult::failed(failure, session.deviceGone() ? FailureCause::Removed : cause);
}

std::vector<Step> bluetoothChipSteps(const BluetoothChipPhase& phase)
{
    auto heard = std::make_shared<Heard>();
    std::vector<Step> steps;

    Step transfer = makeStep(Phase::Write, "chip transfer", [phase, heard](FlashSession& session) {
        const VXUSBDevicePtr unit = session.device();
        if (!unit) return StepResult::failed(QStringLiteral("there is no device"));
        if (!phase.start) return StepResult::failed(QStringLiteral("there is no Bluetooth chip bridge"));
        listen(heard, session.waker(), session.removalExpecter());
        VX_LOG_INFO("Bluetooth chip: update of %04x:%04x \"%s\" from %s", unit->vendor_id(), unit->product_id(),
                    qUtf8Printable(unit->serial_number()), qUtf8Printable(phase.imagePath));
        phase.start(unit->product_id(), unit->vendor_id(), phase.imagePath, unit->serial_number());
        session.stepProgress(shown(0));
        bool spokenOnce = false;
        for (;;) {
            std::deque<int> progress;
            bool reboot = false;
            std::optional<QString> failure;
            FailureCause cause = FailureCause::Unstated;
            bool spoke = false;
            {
                std::lock_guard lock(heard->mutex);
                progress.swap(heard->progress);
                reboot = heard->reboot;
                failure = heard->failure;
                cause = heard->failureCause;
                spoke = heard->spoke;
                heard->spoke = false;
            }
            for (int percent : progress) session.stepProgress(shown(percent));
            if (failure) return chipFailed(*failure, cause, session);
            if (reboot) return StepResult::done(); // its going was marked expected when the restart was told
            spokenOnce = spokenOnce || spoke;
            const std::int64_t limit = spokenOnce ? kChipSilenceLimitMs : kChipFirstReportLimitMs;
            const StepResult waited = session.waitUntil(
                [&heard] {
                    std::lock_guard lock(heard->mutex);
                    return heard->spoke;
                },
                limit);
            if (!waited.ok()) {
                if (session.stopping()) return waited;
                return chipFailed(
                    spokenOnce ? QStringLiteral("the Bluetooth chip's bridge fell silent for %1 ms").arg(limit)
                               : QStringLiteral("the Bluetooth chip's bridge said nothing within %1 ms").arg(limit),
                    FailureCause::NoAnswer, session);
            }
        }
    });
    transfer.weight = phase.share;
    steps.push_back(transfer);

    Step restart = makeStep(Phase::Attach, "chip restart", [phase, heard](FlashSession& session) {
        const auto settled = [&heard] {
            std::lock_guard lock(heard->mutex);
            return heard->success || heard->failure.has_value();
        };
        const StepResult waited = phase.successOnReturn ? session.waitForDeviceOr(settled, kChipRebootLimitMs)
                                                        : session.waitUntil(settled, kChipRebootLimitMs);
        std::optional<QString> failure;
        FailureCause cause = FailureCause::Unstated;
        bool success = false;
        {
            std::lock_guard lock(heard->mutex);
            failure = heard->failure;
            cause = heard->failureCause;
            success = heard->success;
        }
        // The unit restarts here: its going is no loss.
        if (failure) return StepResult::failed(*failure, cause);
        if (success) return StepResult::done();
        if (waited.ok()) return StepResult::done(); // the same unit came back
        if (session.stopping()) return waited;
        return StepResult::failed(
            QStringLiteral("the device did not end its restart within %1 ms").arg(kChipRebootLimitMs));
    });
    restart.deviceMayLeave = true;
    steps.push_back(restart);

    steps.push_back(makeStep(Phase::Cleanup, "chip bridge", [phase, heard](FlashSession&) {
        bool succeeded = false;
        bool started = false;
        {
            std::lock_guard lock(heard->mutex);
            heard->ended = true;
            succeeded = heard->success || heard->reboot;
            started = !heard->observers.empty();
        }
        // A bridge left going after a failure of this part is stopped; one that restarted the
        // device has nothing left to do.
        if (started && !succeeded && phase.stop) phase.stop();
        return StepResult::done();
    }));
    return steps;
}

} // namespace firmware
