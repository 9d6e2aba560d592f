#include "devices/update/Report8Flasher.h"

#include "devices/command/CommandTable.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/update/FlashSession.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace firmware {

namespace {

constexpr std::uint8_t kUpgradeGroup = 3;
constexpr std::uint8_t kBeginCommand = 1;
const QString kBeginStep = QStringLiteral("begin");
const QString kBeginNotWritten = QStringLiteral("the begin was not written");

// An upgrade reply as the family's table decodes it: the command it answers (its row's get
// command for a value, its set command for an acknowledgement) and the status byte it carries.
struct UpgradeReply {
    std::uint8_t command = 0;
    std::uint8_t status = 0;
};

std::optional<UpgradeReply> upgradeReplyOf(const devices::CommandTable& table, const devices::DecodedReply& reply)
{
    const devices::SettingRow* row = table.row(reply.setting);
    if (!row || row->group != kUpgradeGroup) return std::nullopt;
    const devices::Command& command = reply.kind == devices::ReplyKind::Value ? row->get : row->set;
    if (const auto answer = devices::valueAs<devices::Acknowledgement>(reply.value))
        return UpgradeReply{static_cast<std::uint8_t>(command.id), answer->status};
    if (const auto number = devices::valueAs<std::int64_t>(reply.value))
        return UpgradeReply{static_cast<std::uint8_t>(command.id), static_cast<std::uint8_t>(*number)};
    return std::nullopt;
}

// The replies of the upgrade group of the device's table, which carry its status reports; an
// empty filter for a device without a table (whose waits then fail and say so).
ReplyFilter upgradeGroupReplies(FlashSession& session)
{
    ReplyFilter filter;
    auto device = session.hidDevice();
    const devices::CommandTable* table = device ? device->commandTable() : nullptr;
    if (!table) return filter;
    for (const devices::SettingRow& row : table->rows())
        if (row.group == kUpgradeGroup) filter.settings.push_back(row.setting);
    return filter;
}

// The same, taking only the replies whose command and status `accept`.
ReplyFilter upgradeReplies(FlashSession& session, std::function<bool(const UpgradeReply&)> accept)
{
    ReplyFilter filter = upgradeGroupReplies(session);
    auto device = session.hidDevice();
    const devices::CommandTable* table = device ? device->commandTable() : nullptr;
    if (!table) return filter;
    filter.accept = [table, accept = std::move(accept)](const devices::DecodedReply& reply) {
        const std::optional<UpgradeReply> upgrade = upgradeReplyOf(*table, reply);
        return upgrade && accept(*upgrade);
    };
    return filter;
}

std::optional<UpgradeReply> upgradeReplyOf(FlashSession& session, const devices::DecodedReply& reply)
{
    auto device = session.hidDevice();
    const devices::CommandTable* table = device ? device->commandTable() : nullptr;
    return table ? upgradeReplyOf(*table, reply) : std::nullopt;
}

// What the steps of one run share.
struct RunData {
    std::int64_t streamEndedMs = 0;
};
bool isBeginAnswer(const devices::CommandTable& table, const QByteArray& report)
{
    const std::optional<devices::DecodedReply> decoded = table.decode(report);
    const std::optional<UpgradeReply> upgrade = decoded ? upgradeReplyOf(table, *decoded) : std::nullopt;
    return upgrade && upgrade->command == kBeginCommand;
}

// Sets `answered` (and wakes the session's wait) when the device answers a begin, any status.
devices::DeviceSubscription watchForBeginAnswer(FlashSession& session, VXHIDDevice& device,
                                                const std::shared_ptr<std::atomic_bool>& answered)
{
    const devices::CommandTable* table = device.commandTable();
    if (!table) return {};
    devices::DeviceListener listener;
    listener.report = [table, answered, wake = session.waker()](const QByteArray& report) {
        if (!isBeginAnswer(*table, report)) return;
        answered->store(true);
        wake();
    };
    return device.events().subscribe(std::move(listener));
}

StepResult beginAnswered(const Report8Family& family, FlashSession& session);

StepResult beginStep(const Report8Family& family, FlashSession& session)
{
    auto device = session.hidDevice();
    if (!device) return StepResult::failed(QStringLiteral("the device does not speak HID"));
    if (family.markUpgrading) family.markUpgrading(*device, true);
    if (family.restartsAfterBegin) session.expectRemoval();
    // A device already in its upgrade mode (its last transfer was cut off) answers the begin at
    // once instead of restarting: that answer starts the file, as the one after a restart does.
    const auto answered = std::make_shared<std::atomic_bool>(false);
    devices::DeviceSubscription answerWatch;
    if (family.restartsAfterBegin) answerWatch = watchForBeginAnswer(session, *device, answered);
    const int written = family.begin(*device);
    if (written != 0 && family.beginMustBeWritten) return StepResult::failed(kBeginNotWritten);
    if (family.restartsAfterBegin) {
        // The device leaves for its upgrade mode; only the same one is taken back.
        if (StepResult back =
                session.waitForDeviceOr([&answered] { return answered->load(); }, family.restartTimeoutMs);
            !back.ok())
            return back;
        answerWatch.cancel();
        if (session.deviceGone()) {
            // It answered and left for its upgrade mode all the same: it is awaited as any other.
            if (StepResult back = session.waitForDevice(family.restartTimeoutMs); !back.ok()) return back;
        } else if (answered->load()) {
            VX_LOG_INFO("%s upgrade: the device answered the begin in its upgrade mode; no restart",
                        qUtf8Printable(family.name));
            session.removalNoLongerExpected();
            session.stepProgress(100);
            return beginAnswered(family, session);
        }
        // The restart is the part of the bar before the transfer's.
        session.stepProgress(100);
        if (StepResult paused = session.pause(family.beginAgainAfterMs); !paused.ok()) return paused;
        device = session.hidDevice();
        if (!device) return StepResult::failed(QStringLiteral("the device came back without HID"));
        if (family.begin(*device) != 0 && family.beginMustBeWritten)
            return StepResult::failed(QStringLiteral("the second begin was not written"),
                                      session.deviceGone() ? FailureCause::Removed : FailureCause::Unstated);
    }
    return beginAnswered(family, session);
}

StepResult beginAnswered(const Report8Family& family, FlashSession& session)
{
    if (family.waitForBeginReply) {
        const auto accepted = family.beginAccepted;
        devices::DecodedReply reply;
        StepResult answered = session.waitForReply(upgradeReplies(session,
                                                                  [accepted](const UpgradeReply& upgrade) {
                                                                      return upgrade.command == kBeginCommand &&
                                                                             (!accepted || upgrade.status == *accepted);
                                                                  }),
                                                   family.beginReplyTimeoutMs, &reply);
        if (!answered.ok()) {
            // A device that restarts for its upgrade mode may leave here: one that is gone when
            // its answer is missed was pulled out.
            StepResult missed = answered.within(QStringLiteral("begin: "));
            return session.deviceGone() ? missed.because(FailureCause::Removed) : missed;
        }
    }
    return session.pause(family.pauseAfterBeginMs);
}

StepResult streamStep(const Report8Family& family, const QString& path, FlashSession& session, RunData& data)
{
    auto device = session.hidDevice();
    if (!device) return StepResult::failed(QStringLiteral("the device does not speak HID"));
    report::FirmwareStreamControl control;
    // The run's listener is the one way progress goes: the record tells none of it.
    control.progress = [&session](int percent) { session.stepProgress(percent); };
    control.written = [&session](std::uint32_t) { session.activity(); };
    control.keepGoing = [&session] { return !session.stopping(); };
    const report::FirmwareStreamResult streamed =
        family.customStream ? family.customStream(*device, path, control)
                            : report::streamFirmware(
                                  path, family.stream,
                                  [&device, &family](const QByteArray& packet) {
                                      return family.stream.featureReport ? device->sendFeatureData(packet)
                                                                         : device->sendOutputData(packet);
                                  },
                                  control);
    if (streamed.stopped) return session.stopResult();
    if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
    if (streamed.result != 0) return StepResult::failed(QStringLiteral("the file is empty"));
    data.streamEndedMs = session.clock().nowMs();
    return StepResult::done();
}

StepResult endStep(const Report8Family& family, const QString& path, FlashSession& session)
{
    if (StepResult paused = session.pause(family.pauseBeforeEndMs); !paused.ok()) return paused;
    auto device = session.hidDevice();
    if (!device) return StepResult::failed(QStringLiteral("the device does not speak HID"));
    if (family.end(*device, path) != 0 && family.endMustBeWritten)
        return StepResult::failed(QStringLiteral("the end was not written"));
    return StepResult::done();
}

StepResult finishStep(const Report8Family& family, FlashSession& session, const RunData& data)
{
    if (family.statuses.empty()) return StepResult::done(); // the family reports nothing after the end
    // The wait running now, as the failure names it: the first one, or the one a report set.
    std::int64_t waitMs = family.statusWaitMs;
    std::int64_t deadline = data.streamEndedMs + waitMs;
    const auto silent = [&waitMs] {
        return StepResult::failed(QStringLiteral("no status report within %1 ms").arg(waitMs), FailureCause::NoAnswer);
    };
    for (;;) {
        const std::int64_t left = deadline - session.clock().nowMs();
        if (left <= 0) return silent();
        devices::DecodedReply report;
        // Every reply of the upgrade group: its command and status are read once, below.
        StepResult heard = session.waitForReply(upgradeGroupReplies(session), left, &report);
        if (!heard.ok()) {
            if (heard.outcome() == Outcome::Failed && !session.stopping()) return silent();
            return heard;
        }
        const std::optional<UpgradeReply> upgrade = upgradeReplyOf(session, report);
        if (!upgrade) continue;
        const std::uint8_t command = upgrade->command;
        const std::uint8_t status = upgrade->status;
        const auto row = std::ranges::find_if(family.statuses, [&](const Report8Family::Status& candidate) {
            return candidate.command == command && (!candidate.status || *candidate.status == status);
        });
        if (row == family.statuses.end()) continue;
        VX_LOG_INFO("%s upgrade: command %u status 0x%02x: %s", qUtf8Printable(family.name), command, status,
                    row->text);
        if (row->nextWaitMs > 0) {
            waitMs = row->nextWaitMs;
            deadline = session.clock().nowMs() + waitMs;
        }
        if (row->meaning == Report8Family::Meaning::Progress) session.progress(row->percent);
        if (row->notice) session.notice(QString::fromLatin1(row->notice));
        switch (row->meaning) {
            case Report8Family::Meaning::Progress:
                break;
            case Report8Family::Meaning::Succeeded:
                return StepResult::done();
            case Report8Family::Meaning::Failed:
                return StepResult::failed(QStringLiteral("%1 (command %2, status 0x%3)")
                                              .arg(QString::fromLatin1(row->text))
                                              .arg(command)
                                              .arg(status, 2, 16, QLatin1Char('0')));
            case Report8Family::Meaning::Ignored:
                break;
        }
    }
}

} // namespace

Flasher report8Flasher(const Report8Family& family, const QString& path)
{
    auto data = std::make_shared<RunData>();
    Flasher flasher;
    flasher.name = family.name;

    Step check;
    check.phase = Phase::Check;
    check.name = QStringLiteral("file");
    check.run = [family, path](FlashSession&) { return checkImage(path, family.image); };

    Step begin;
    begin.phase = Phase::Prepare;
    begin.name = kBeginStep;
    begin.run = [family](FlashSession& session) { return beginStep(family, session); };
    begin.cancellable = true; // nothing of the image has been written
    begin.deviceMayLeave = family.restartsAfterBegin;
    begin.weight = family.restartShare;

    Step stream;
    stream.phase = Phase::Write;
    stream.name = QStringLiteral("stream file");
    stream.run = [family, path, data](FlashSession& session) { return streamStep(family, path, session, *data); };
    stream.idleTimeoutMs = family.streamIdleTimeoutMs;
    // The device keeps its old image until the end command: a stream may stop anywhere.
    stream.cancellable = true;
    stream.weight = family.transferShare;

    Step end;
    end.phase = Phase::Write;
    end.name = QStringLiteral("end");
    end.run = [family, path](FlashSession& session) { return endStep(family, path, session); };

    Step finish;
    finish.phase = Phase::Write;
    finish.name = QStringLiteral("finish");
    finish.run = [family, data](FlashSession& session) { return finishStep(family, session, *data); };

    flasher.steps = {check, begin, stream, end, finish};
    // The status reports after the end set the bar themselves (progress()); a restart's share
    // and a whole transfer's run past 100 and stop there.
    flasher.sharesCutAtTheEnd = true;
    if (family.markUpgrading) {
        Step release;
        release.phase = Phase::Cleanup;
        release.name = QStringLiteral("release");
        release.run = [mark = family.markUpgrading](FlashSession& session) {
            if (auto device = session.hidDevice()) mark(*device, false);
            return StepResult::done();
        };
        flasher.steps.push_back(release);
    }
    return flasher;
}

bool report8BeginNotWritten(const UpdateResult& result)
{
    return result.outcome == Outcome::Failed && result.phase == Phase::Prepare && result.step == kBeginStep &&
           result.message.endsWith(kBeginNotWritten);
}

std::vector<Report8Family::Status> report8ResultStatuses()
{
    using Meaning = Report8Family::Meaning;
    return {
        {.command = 2,
         .status = 1,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "data received",
         .notice = kReport8DataReceivedNotice},
        {.command = 2,
         .status = 3,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = kReport8DeviceWorkWaitMs,
         .text = "erasing flash",
         .notice = kReport8ErasingNotice},
        {.command = 3,
         .status = kReport8Accepted,
         .meaning = Meaning::Succeeded,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "success",
         .notice = nullptr},
        {.command = 3,
         .status = std::nullopt,
         .meaning = Meaning::Failed,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "the device refused the firmware",
         .notice = nullptr},
    };
}

} // namespace firmware
