#include "devices/speakerphone/SpeakerphoneFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/report/ByteOrder.h"
#include "devices/report/FirmwareFile.h"
#include "devices/report/FirmwareStream.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <algorithm>
#include <memory>

namespace firmware {

namespace {

constexpr std::uint8_t kDataRequestGroup = 0xFA;
constexpr std::uint8_t kUpgradeGroup = 3;
constexpr std::uint8_t kPartStarted = 1;
constexpr std::uint8_t kPartProgress = 2;
constexpr std::uint8_t kPartEnded = 3;
constexpr std::uint8_t kAccepted = 0x20;
constexpr std::uint8_t kMainPart = 0;
constexpr std::uint8_t kBluetoothPart = 1;

// The device asks for its next slice within this; it answers a part's start and end within
// these. The upgrade window waits without a limit; a silent device must not hold it for ever.
constexpr std::int64_t kRequestWaitMs = 30000;
constexpr std::int64_t kStartWaitMs = 10000;
constexpr std::int64_t kRestartWaitMs = 60000;
constexpr std::int64_t kFinishWaitMs = 120000;
// The returned device is asked for its UUID this long after it arrived.
constexpr std::int64_t kIdentityQueryDelayMs = 3000;
constexpr std::int64_t kMacModelStartDelayMs = 2000;
constexpr std::int64_t kFinishDelayMs = 1000;

bool is(const QByteArray& report, std::uint8_t group, std::uint8_t command)
{
    return report.size() > 8 && byteAt(report, 1) == group && byteAt(report, 2) == command;
}

// The model without a UUID reply is told apart by its MAC address.
bool namedByMac(std::uint64_t deviceType)
{
    return devices::productRow(deviceType).has(devices::ProductFlag::kNamedByMac);
}

// What the run's steps share.
struct RunData {
    bool twoParts = true; // else the main part is the whole upgrade
    int shownOffset = 0;  // 0 in the main part, 50 in the Bluetooth part
};

void showPartProgress(FlashSession& session, const RunData& data, int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    session.progress(data.twoParts ? data.shownOffset + clamped / 2 : clamped);
}

// The identity the device's UUID reply (the whole report) or MAC reply gives it.
QString identityOf(FlashSession& session, const VXUSBDevicePtr& candidate, bool byMac)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(candidate);
    if (!speakerphone) return {};
    if (candidate == session.device()) {
        // The page stored them when it read the device.
        if (byMac) return speakerphone->mac();
        if (!speakerphone->uuid().isEmpty()) return QString::fromLatin1(speakerphone->uuid().toHex());
    } else if (!session.pause(kIdentityQueryDelayMs).ok()) {
        return {};
    }
    QByteArray reply;
    const StepResult asked = session.askDevice(
        speakerphone,
        [byMac](VXHIDDevice& device) {
            auto& candidateSpeakerphone = static_cast<VXSPKDevice&>(device);
            return byMac ? candidateSpeakerphone.writeToGetMac() : candidateSpeakerphone.writeToGetUUID();
        },
        [byMac](const QByteArray& report) { return byMac ? is(report, 2, 1) : is(report, 1, 8); }, 5000, &reply);
    if (!asked.ok()) return {};
    if (!byMac) return QString::fromLatin1(reply.toHex());
    return QStringLiteral("%1:%2:%3:%4:%5:%6")
        .arg(byteAt(reply, 7), 0, 16)
        .arg(byteAt(reply, 8), 0, 16)
        .arg(byteAt(reply, 9), 0, 16)
        .arg(byteAt(reply, 10), 0, 16)
        .arg(byteAt(reply, 11), 0, 16)
        .arg(byteAt(reply, 12), 0, 16);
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

StepResult mainFirmware(FlashSession& session, const QString& path, RunData& data)
{
    auto speakerphone = std::dynamic_pointer_cast<VXSPKDevice>(session.device());
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    const std::int64_t fileLength = FirmwareFile::lengthOf(path);
    std::int64_t sequence = 0;
    for (;;) {
        QByteArray report;
        StepResult heard = session.waitForReport(
            [](const QByteArray& r) {
                return is(r, kDataRequestGroup, 0) || is(r, kUpgradeGroup, kPartProgress) ||
                       is(r, kUpgradeGroup, kPartEnded);
            },
            kRequestWaitMs, &report);
        if (!heard.ok()) return heard;
        if (is(report, kUpgradeGroup, kPartProgress)) {
            showPartProgress(session, data, byteAt(report, 8));
        } else if (is(report, kUpgradeGroup, kPartEnded)) {
            if (!data.twoParts) {
                // The end of the only part is the verdict; the device restarts after it.
                session.expectRemoval();
                if (byteAt(report, 7) == kAccepted) return StepResult::done();
                return StepResult::failed(QStringLiteral("the device refused the firmware (status 0x%1)")
                                              .arg(byteAt(report, 7), 2, 16, QLatin1Char('0')));
            }
            // Only the main part's successful end leads on; the device restarts now.
            if (byteAt(report, 8) == kMainPart && byteAt(report, 7) == kAccepted) {
                session.expectRemoval();
                return StepResult::done();
            }
        } else {
            const std::optional<std::uint32_t> offset = report::readBe32(report, 9);
            const std::optional<std::uint32_t> length = report::readBe32(report, 13);
            if (!offset || !length) continue; // a request too short to say what it wants
            ++sequence;
            // The run tells the progress (below); the record stays quiet.
            if (speakerphone->sendOTAFile(path, *offset, *length, sequence, false) != 0)
                return StepResult::failed(
                    QStringLiteral("the slice at %1 of %2 bytes was not written").arg(*offset).arg(*length));
            if (fileLength > 0) {
                const std::int64_t end = std::min<std::int64_t>(fileLength, std::int64_t{*offset} + *length);
                showPartProgress(session, data, static_cast<int>(end * 100 / fileLength));
            }
        }
    }
}

StepResult startBluetooth(FlashSession& session, std::uint64_t deviceType, const QString& path, RunData& data)
{
    data.shownOffset = 50;
    if (namedByMac(deviceType))
        if (StepResult paused = session.pause(kMacModelStartDelayMs); !paused.ok()) return paused;
    if (StepResult started = startPart(session, kBluetoothPart, path); !started.ok()) return started;
    QByteArray accepted;
    return session.waitForReport(
        [](const QByteArray& r) {
            return is(r, kUpgradeGroup, kPartStarted) && byteAt(r, 7) == kAccepted && byteAt(r, 8) == kBluetoothPart;
        },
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

StepResult finish(FlashSession& session, RunData& data)
{
    for (;;) {
        QByteArray report;
        StepResult heard = session.waitForReport(
            [](const QByteArray& r) {
                return is(r, kUpgradeGroup, kPartProgress) ||
                       (is(r, kUpgradeGroup, kPartEnded) && byteAt(r, 8) == kBluetoothPart);
            },
            kFinishWaitMs, &report);
        if (!heard.ok()) return heard;
        if (is(report, kUpgradeGroup, kPartProgress)) {
            showPartProgress(session, data, byteAt(report, 8));
            continue;
        }
        if (byteAt(report, 7) == kAccepted) return StepResult::done();
        return StepResult::failed(QStringLiteral("the device refused the Bluetooth firmware (status 0x%1)")
                                      .arg(byteAt(report, 7), 2, 16, QLatin1Char('0')));
    }
}

} // namespace

Flasher speakerphoneFlasher(std::uint64_t deviceType, const QString& mainPath, const QString& bluetoothPath)
{
    auto data = std::make_shared<RunData>();
    const bool byMac = namedByMac(deviceType);
    Flasher flasher;
    flasher.name = QStringLiteral("speakerphone");
    flasher.sameDevice.identityOf = [byMac](FlashSession& session, const VXUSBDevicePtr& device) {
        return identityOf(session, device, byMac);
    };

    Step check = makeStep(Phase::Check, "files", [mainPath, bluetoothPath](FlashSession&) {
        if (StepResult main = checkImage(mainPath, {}); !main.ok()) return main;
        return checkImage(bluetoothPath, {});
    });
    Step startMain = makeStep(Phase::Prepare, "start main",
                              [mainPath](FlashSession& session) { return startPart(session, kMainPart, mainPath); });
    startMain.cancellable = true;
    Step main = makeStep(Phase::Write, "main firmware",
                         [mainPath, data](FlashSession& session) { return mainFirmware(session, mainPath, *data); });
    Step back =
        makeStep(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(kRestartWaitMs); });
    back.deviceMayLeave = true;
    Step startBt =
        makeStep(Phase::Prepare, "start bluetooth", [deviceType, bluetoothPath, data](FlashSession& session) {
            return startBluetooth(session, deviceType, bluetoothPath, *data);
        });
    Step bt = makeStep(Phase::Write, "bluetooth firmware",
                       [bluetoothPath](FlashSession& session) { return bluetoothFirmware(session, bluetoothPath); });
    bt.idleTimeoutMs = 5000;
    Step done = makeStep(Phase::Write, "finish", [data](FlashSession& session) { return finish(session, *data); });
    flasher.steps = {check, startMain, main, back, startBt, bt, done};
    return flasher;
}

Flasher q10Flasher(const QString& mainPath)
{
    auto data = std::make_shared<RunData>();
    data->twoParts = false;
    Flasher flasher;
    flasher.name = QStringLiteral("Q10");
    Step check = makeStep(Phase::Check, "file", [mainPath](FlashSession&) { return checkImage(mainPath, {}); });
    Step startMain = makeStep(Phase::Prepare, "start main",
                              [mainPath](FlashSession& session) { return startPart(session, kMainPart, mainPath); });
    startMain.cancellable = true;
    Step main = makeStep(Phase::Write, "main firmware",
                         [mainPath, data](FlashSession& session) { return mainFirmware(session, mainPath, *data); });
    flasher.steps = {check, startMain, main};
    return flasher;
}

} // namespace firmware
