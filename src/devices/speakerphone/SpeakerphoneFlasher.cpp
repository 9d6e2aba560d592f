#include "devices/speakerphone/SpeakerphoneFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwareStream.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace firmware {

namespace {

using devices::Acknowledgement;
using devices::DecodedReply;

constexpr std::uint8_t kMainPart = 0;
constexpr std::uint8_t kBluetoothPart = 1;

// The device asks for its next slice within this; it answers a part's start and end within
// these. The upgrade window waits without a limit; a silent device must not hold it for ever.
constexpr std::int64_t kRequestWaitMs = 30000;
constexpr std::int64_t kStartWaitMs = 10000;
constexpr std::int64_t kRestartWaitMs = 60000;
constexpr std::int64_t kFinishWaitMs = 120000;
constexpr std::int64_t kIdentityWaitMs = 5000;
// The returned device is asked for its UUID this long after it arrived.
constexpr std::int64_t kIdentityQueryDelayMs = 3000;
constexpr std::int64_t kMacModelStartDelayMs = 2000;
constexpr std::int64_t kFinishDelayMs = 1000;
// Each part's share of the two-part run.
constexpr int kPartWeight = 50;

// The model without a UUID reply is told apart by its MAC address.
bool namedByMac(std::uint64_t deviceType)
{
    return devices::productRow(deviceType).has(devices::ProductFlag::kNamedByMac);
}

Acknowledgement statusOf(const DecodedReply& reply)
{
    return devices::valueAs<Acknowledgement>(reply.value).value_or(Acknowledgement{});
}

std::uint8_t partOf(const DecodedReply& reply)
{
    return statusOf(reply).part.value_or(0);
}

QString hex(std::uint8_t status)
{
    return QStringLiteral("0x%1").arg(status, 2, 16, QLatin1Char('0'));
}

// The ends of a part after which the device restarts: of two parts the main part's successful end and
// the Bluetooth part's end, whatever it says; the Q10's only part's end, whatever it says.
bool restartFollows(const DecodedReply& reply, bool twoParts)
{
    if (!answers(reply, speakerphone::UpgradeResult)) return false;
    if (!twoParts || partOf(reply) == kBluetoothPart) return true;
    return partOf(reply) == kMainPart && statusOf(reply).accepted();
}

// Makes the device's restart expected on the main thread as the report that announces it arrives
// (Flasher::onReport), not once a step has taken that report: the device leaves right after it, and
// its removal may be handled before the worker looks at the report. The step that starts the transfer
// hands it the session's removal expecter.
//
// Threads: listenTo() on the worker, onReport() on the main thread.
struct RestartHerald {
    void listenTo(const FlashSession& session)
    {
        std::lock_guard lock(mutex);
        expectRemoval = session.removalExpecter();
    }
    void onReport(VXHIDDevice& device, const QByteArray& report) const
    {
        const devices::CommandTable* table = device.commandTable();
        if (!table) return;
        const std::optional<DecodedReply> reply = table->decode(report);
        if (!reply || !restartFollows(*reply, twoParts)) return;
        std::function<void()> expect;
        {
            std::lock_guard lock(mutex);
            expect = expectRemoval;
        }
        if (expect) expect();
    }

    bool twoParts = true;
    mutable std::mutex mutex;
    std::function<void()> expectRemoval;
};

// A flasher whose restarts are expected as their reports arrive. Every report the speakerphone sends
// during its upgrade is one its command table reads: one it reads nothing in is nonsense.
void heraldRestarts(Flasher& flasher, const std::shared_ptr<RestartHerald>& herald)
{
    flasher.onReport = [herald](VXHIDDevice& device, const QByteArray& report) { herald->onReport(device, report); };
    flasher.isNonsense = [](VXHIDDevice& device, const QByteArray& report) {
        const devices::CommandTable* table = device.commandTable();
        return table != nullptr && !table->decode(report).has_value();
    };
}

// The identity the device's UUID or MAC reply gives it (speakerphone::uuidText(), macText()):
// the one its page stored for the device the run starts with, else the device's own answer. A
// window opened before the page read it asks the device now: with nothing to compare, no return
// after the restart could ever be recognised.
QString identityOf(FlashSession& session, const VXUSBDevicePtr& candidate, bool byMac)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(candidate);
    if (!speakerphone) return {};
    if (candidate == session.device()) {
        const QString stored = speakerphone->identityText(byMac);
        if (!stored.isEmpty()) return stored;
    } else if (!session.pause(kIdentityQueryDelayMs).ok()) {
        return {};
    }
    devices::DeviceValue value;
    const StepResult asked = byMac ? session.askDevice(speakerphone, speakerphone::Mac, kIdentityWaitMs, &value)
                                   : session.askDevice(speakerphone, speakerphone::Uuid, kIdentityWaitMs, &value);
    if (!asked.ok()) return {};
    const QByteArray bytes = devices::valueAs<QByteArray>(value).value_or(QByteArray());
    return byMac ? speakerphone::macText(bytes) : speakerphone::uuidText(bytes);
}

} // namespace

namespace {

StepResult startPart(FlashSession& session, std::uint8_t part, const QString& path)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(session.device());
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    // Its result is not looked at: the device's acceptance is what counts.
    (void)speakerphone->writeToUpgradeByType(part, path);
    return StepResult::done();
}

StepResult mainFirmware(FlashSession& session, const QString& path, bool twoParts)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(session.device());
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    const std::int64_t fileLength = FirmwareFile::lengthOf(path);
    std::int64_t sequence = 0;
    const ReplyFilter heardOf =
        ReplyFilter::of({speakerphone::SliceRequest, speakerphone::UpgradeProgress, speakerphone::UpgradeResult});
    for (;;) {
        DecodedReply reply;
        StepResult heard = session.waitForReply(heardOf, kRequestWaitMs, &reply);
        if (!heard.ok()) return heard;
        if (answers(reply, speakerphone::UpgradeProgress)) {
            session.stepProgress(static_cast<int>(devices::valueAs<std::int64_t>(reply.value).value_or(0)));
        } else if (answers(reply, speakerphone::UpgradeResult)) {
            // The restart that follows an end was expected as the end arrived (RestartHerald).
            const Acknowledgement status = statusOf(reply);
            if (!twoParts) {
                // The end of the only part is the verdict.
                if (status.accepted()) return StepResult::done();
                return StepResult::failed(
                    QStringLiteral("the device refused the firmware (status %1)").arg(hex(status.status)));
            }
            // Only the main part's successful end leads on. A refused end is the verdict: no further
            // request will come.
            if (partOf(reply) == kMainPart) {
                if (!status.accepted())
                    return StepResult::failed(
                        QStringLiteral("the device refused the main firmware (status %1)").arg(hex(status.status)));
                return StepResult::done();
            }
        } else {
            const QByteArray request = devices::valueAs<QByteArray>(reply.value).value_or(QByteArray());
            const std::optional<std::uint32_t> offset = report::readBe32(request, 2);
            const std::optional<std::uint32_t> length = report::readBe32(request, 6);
            if (!offset || !length) continue; // a request too short to say what it wants
            ++sequence;
            // The run tells the progress (below); the record stays quiet.
            if (speakerphone->sendOTAFile(path, *offset, *length, sequence, false) != 0)
                return StepResult::failed(
                    QStringLiteral("the slice at %1 of %2 bytes was not written").arg(*offset).arg(*length));
            if (fileLength > 0) {
                const std::int64_t end = std::min<std::int64_t>(fileLength, std::int64_t{*offset} + *length);
                session.stepProgress(static_cast<int>(end * 100 / fileLength));
            }
        }
    }
}

StepResult startBluetooth(FlashSession& session, std::uint64_t deviceType, const QString& path)
{
    if (namedByMac(deviceType))
        if (StepResult paused = session.pause(kMacModelStartDelayMs); !paused.ok()) return paused;
    if (StepResult started = startPart(session, kBluetoothPart, path); !started.ok()) return started;
    DecodedReply accepted;
    return session.waitForReply(ReplyFilter::of({speakerphone::UpgradeStart},
                                                [](const DecodedReply& reply) {
                                                    return reply.kind == devices::ReplyKind::Acknowledgement &&
                                                           statusOf(reply).accepted() &&
                                                           partOf(reply) == kBluetoothPart;
                                                }),
                                kStartWaitMs, &accepted);
}

StepResult bluetoothFirmware(FlashSession& session, const QString& path)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(session.device());
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    report::FirmwareStreamControl control;
    control.written = [&session](std::uint32_t) { session.activity(); };
    control.keepGoing = [&session] { return !session.stopping(); };
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, VXSPKDevice::streamShape(),
        [&speakerphone](const QByteArray& packet) { return speakerphone->sendStreamPacket(packet); }, control);
    if (streamed.stopped) return session.stopResult();
    if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
    if (StepResult paused = session.pause(kFinishDelayMs); !paused.ok()) return paused;
    (void)speakerphone->writeFinish(path); // its result is not looked at: the device's answer is
    return StepResult::done();
}

StepResult finish(FlashSession& session)
{
    const ReplyFilter heardOf =
        ReplyFilter::of({speakerphone::UpgradeProgress, speakerphone::UpgradeResult}, [](const DecodedReply& reply) {
            return answers(reply, speakerphone::UpgradeProgress) || partOf(reply) == kBluetoothPart;
        });
    for (;;) {
        DecodedReply reply;
        StepResult heard = session.waitForReply(heardOf, kFinishWaitMs, &reply);
        if (!heard.ok()) return heard;
        if (answers(reply, speakerphone::UpgradeProgress)) {
            session.stepProgress(static_cast<int>(devices::valueAs<std::int64_t>(reply.value).value_or(0)));
            continue;
        }
        const Acknowledgement status = statusOf(reply);
        if (status.accepted()) return StepResult::done();
        return StepResult::failed(
            QStringLiteral("the device refused the Bluetooth firmware (status %1)").arg(hex(status.status)));
    }
}

} // namespace

Flasher speakerphoneFlasher(std::uint64_t deviceType, const QString& mainPath, const QString& bluetoothPath)
{
    const bool byMac = namedByMac(deviceType);
    Flasher flasher;
    flasher.name = QStringLiteral("speakerphone");
    flasher.sameDevice.identityOf = [byMac](FlashSession& session, const VXUSBDevicePtr& device) {
        return identityOf(session, device, byMac);
    };

    // Read before the first step (the engine asks identityOf for the device it starts with). A device
    // that never told it stayed silent to the question (its image was never looked at).
    Step identity = makeStep(Phase::Check, "identity", [byMac](FlashSession& session) {
        if (!session.identity().familyIdentity.isEmpty()) return StepResult::done();
        return StepResult::failed(byMac ? QStringLiteral("the device did not tell its MAC address")
                                        : QStringLiteral("the device did not tell its UUID"),
                                  FailureCause::NoAnswer);
    });
    Step check = makeStep(Phase::Check, "files", [mainPath, bluetoothPath](FlashSession&) {
        if (StepResult main = checkImage(mainPath, {}); !main.ok()) return main;
        return checkImage(bluetoothPath, {});
    });
    auto herald = std::make_shared<RestartHerald>();
    heraldRestarts(flasher, herald);
    Step startMain = makeStep(Phase::Prepare, "start main", [mainPath, herald](FlashSession& session) {
        herald->listenTo(session);
        return startPart(session, kMainPart, mainPath);
    });
    startMain.cancellable = true;
    Step main = makeStep(Phase::Write, "main firmware",
                         [mainPath](FlashSession& session) { return mainFirmware(session, mainPath, true); });
    main.weight = kPartWeight;
    Step back =
        makeStep(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(kRestartWaitMs); });
    back.deviceMayLeave = true;
    Step startBt = makeStep(Phase::Prepare, "start bluetooth", [deviceType, bluetoothPath](FlashSession& session) {
        return startBluetooth(session, deviceType, bluetoothPath);
    });
    Step bt = makeStep(Phase::Write, "bluetooth firmware",
                       [bluetoothPath](FlashSession& session) { return bluetoothFirmware(session, bluetoothPath); });
    bt.idleTimeoutMs = 5000;
    Step done = makeStep(Phase::Write, "finish", finish);
    done.weight = kPartWeight;
    flasher.steps = {identity, check, startMain, main, back, startBt, bt, done};
    return flasher;
}

Flasher q10Flasher(const QString& mainPath)
{
    Flasher flasher;
    flasher.name = QStringLiteral("Q10");
    Step check = makeStep(Phase::Check, "file", [mainPath](FlashSession&) { return checkImage(mainPath, {}); });
    auto herald = std::make_shared<RestartHerald>();
    herald->twoParts = false;
    heraldRestarts(flasher, herald);
    Step startMain = makeStep(Phase::Prepare, "start main", [mainPath, herald](FlashSession& session) {
        herald->listenTo(session);
        return startPart(session, kMainPart, mainPath);
    });
    startMain.cancellable = true;
    Step main = makeStep(Phase::Write, "main firmware",
                         [mainPath](FlashSession& session) { return mainFirmware(session, mainPath, false); });
    flasher.steps = {check, startMain, main};
    return flasher;
}

} // namespace firmware
