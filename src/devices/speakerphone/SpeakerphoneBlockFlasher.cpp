#include "devices/speakerphone/SpeakerphoneBlockFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/report/FirmwareFile.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <memory>

namespace firmware {

namespace {

constexpr std::uint8_t kUpgradeGroup = 3;
constexpr std::uint8_t kMessageAnswer = 0;
constexpr std::uint8_t kSwitchAnswer = 1;
constexpr std::uint8_t kRequest = 3;
constexpr std::uint8_t kGoOn = 0x20;
constexpr std::int64_t kUsbUpgradeMode = 2;

// What a request (3/3, byte 8) is about.
constexpr std::uint8_t kBlockAnswer = 1;
constexpr std::uint8_t kUsbPartComplete = 2;
constexpr std::uint8_t kSendApList = 3;
constexpr std::uint8_t kSendFirstBlock = 4;

// The image types of the two transfers.
struct Image {
    const char* name;
    std::int64_t listType;
    std::int64_t blockType;
};
constexpr Image kAp{"AP", 1, 0};
constexpr Image kCp{"CP", 3, 2};

constexpr std::int64_t kSwitchWaitMs = 7000;
// The device answers a step within this. The upgrade window waits without a limit; a device
// that stops answering must not hold it for ever.
constexpr std::int64_t kReplyWaitMs = 30000;
// While the switch is awaited, the device is looked at this often for having left to come back
// in its upgrade identity.
constexpr std::int64_t kSwitchLookMs = 100;
constexpr std::int64_t kCrcReportPauseMs = VXSPKDevice::kCrcReportPauseUs / 1000;
constexpr std::int64_t kResendPauseMs = 5;
// A resent block goes out with the sequence of the block's first piece: the next sequence less
// the pieces of a full block, also after the shorter last block (the device counts so).
constexpr int kPiecesPerBlock =
    (VXSPKDevice::kBlockBytes + VXSPKDevice::kBlockPieceBytes - 1) / VXSPKDevice::kBlockPieceBytes;
constexpr int kMostResends = 3;

bool isUpgrade(const QByteArray& report, std::uint8_t command)
{
    return report.size() > 8 && byteAt(report, 1) == kUpgradeGroup && byteAt(report, 2) == command;
}

QString hex(std::uint8_t value)
{
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

std::int32_t blocksOf(std::int64_t bytes)
{
    return static_cast<std::int32_t>((bytes + VXSPKDevice::kBlockBytes - 1) / VXSPKDevice::kBlockBytes);
}

struct RunData {
    std::int32_t apBlocks = 0;
    std::int32_t cpBlocks = 0;
    int shown = 0; // the bar never moves back
};

std::shared_ptr<VXSPKDevice> speakerphoneOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXSPKDevice>(session.device());
}

// Waits for a request of the device (3/3 with status 0x20 and one of `abouts` in byte 8).
// Requests about something else are passed over; a refused firmware message, or a request with
// another status, ends the wait as a failure - but for a refused block where a block's answer is
// awaited, which is handed back like an acceptance.
StepResult awaitRequest(FlashSession& session, std::initializer_list<std::uint8_t> abouts, QByteArray* reply = nullptr)
{
    const bool blockAwaited = std::ranges::find(abouts, kBlockAnswer) != abouts.end();
    for (;;) {
        QByteArray report;
        StepResult heard = session.waitForReport(
            [](const QByteArray& r) { return isUpgrade(r, kMessageAnswer) || isUpgrade(r, kRequest); }, kReplyWaitMs,
            &report);
        if (!heard.ok()) return heard;
        const std::uint8_t status = byteAt(report, 7);
        const std::uint8_t about = byteAt(report, 8);
        if (isUpgrade(report, kMessageAnswer)) {
            if (status != kGoOn)
                return StepResult::failed(
                    QStringLiteral("the device refused the firmware message (status %1)").arg(hex(status)));
            continue;
        }
        if (status == kGoOn && std::ranges::find(abouts, about) == abouts.end()) continue;
        if (status != kGoOn && about == kBlockAnswer && !blockAwaited) continue; // no block is out
        if (status != kGoOn && about != kBlockAnswer)
            return StepResult::failed(
                QStringLiteral("the device reported status %1 (request %2)").arg(hex(status)).arg(about));
        if (reply) *reply = report;
        return StepResult::done();
    }
}

StepResult switchMode(FlashSession& session)
{
    auto speakerphone = speakerphoneOf(session);
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    if (speakerphone->writeToStartUpgrade(kUsbUpgradeMode) != 0)
        return StepResult::failed(QStringLiteral("the switch to the upgrade mode was not written"));
    const std::int64_t deadline = session.clock().nowMs() + kSwitchWaitMs;
    for (;;) {
        const std::int64_t left = deadline - session.clock().nowMs();
        if (left <= 0) return StepResult::failed(QStringLiteral("no reply within %1 ms").arg(kSwitchWaitMs));
        if (session.deviceGone()) {
            // It re-enumerates in its upgrade identity; only the same device is taken.
            if (StepResult back = session.waitForDevice(left); !back.ok()) return back;
            continue;
        }
        QByteArray report;
        const StepResult heard = session.waitForReport([](const QByteArray& r) { return isUpgrade(r, kSwitchAnswer); },
                                                       std::min(left, kSwitchLookMs), &report);
        if (session.stopping()) return session.stopResult();
        if (!heard.ok()) continue;
        if (byteAt(report, 7) != kGoOn)
            return StepResult::failed(
                QStringLiteral("the device refused the upgrade mode (status %1)").arg(hex(byteAt(report, 7))));
        return StepResult::done();
    }
}

StepResult sendMessage(FlashSession& session, const QString& apPath, const QString& cpPath, RunData& data)
{
    auto speakerphone = speakerphoneOf(session);
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    const std::int64_t apBytes = FirmwareFile::lengthOf(apPath);
    const std::int64_t cpBytes = FirmwareFile::lengthOf(cpPath);
    data.apBlocks = blocksOf(apBytes);
    data.cpBlocks = blocksOf(cpBytes);
    if (speakerphone->writeToSendFirewareMsg(static_cast<std::int32_t>(apBytes), data.apBlocks,
                                             static_cast<std::int32_t>(cpBytes), data.cpBlocks) != 0)
        return StepResult::failed(QStringLiteral("the firmware message was not written"));
    return awaitRequest(session, {kSendApList});
}

StepResult sendList(FlashSession& session, const Image& image, const QString& path, std::int32_t blocks)
{
    auto speakerphone = speakerphoneOf(session);
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    const int listed = speakerphone->sendFirmwareCRC(path, image.listType, blocks,
                                                     [&session] { return session.pause(kCrcReportPauseMs).ok(); });
    if (session.stopping()) return session.stopResult();
    if (listed != 0)
        return StepResult::failed(QStringLiteral("the CRC list of the %1 image was not written").arg(image.name));
    return awaitRequest(session, {kSendFirstBlock});
}

void showBlock(FlashSession& session, RunData& data, const Image& image, std::int32_t block, std::int32_t blocks)
{
    const int percent = VXSPKDevice::blockPercent(block * VXSPKDevice::kBlockBytes, blocks);
    const int shown = image.blockType == kAp.blockType ? percent / 5 : 20 + static_cast<int>(percent / 2.5);
    data.shown = std::max(data.shown, shown);
    session.progress(data.shown);
}

// The blocks of one image, each sent on the answer to the one before. After the last CP block
// the device's word that the USB part is complete ends the step.
StepResult sendBlocks(FlashSession& session, const Image& image, const QString& path, std::int32_t blocks,
                      RunData& data)
{
    auto speakerphone = speakerphoneOf(session);
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a speakerphone"));
    const bool last = image.blockType == kCp.blockType;
    std::int32_t sequence = 0;
    int resends = 0;
    for (std::int32_t block = 0; block < blocks;) {
        const int next =
            speakerphone->sendFirmwareBlock(path, image.blockType, block * VXSPKDevice::kBlockBytes, sequence);
        if (next < 0)
            return StepResult::failed(
                QStringLiteral("%1 block %2 of %3 was not written").arg(image.name).arg(block + 1).arg(blocks));
        showBlock(session, data, image, block, blocks);
        QByteArray answer;
        // The device may say the USB part is complete without answering the last block.
        const bool lastBlock = last && block + 1 == blocks;
        StepResult answered = lastBlock ? awaitRequest(session, {kBlockAnswer, kUsbPartComplete}, &answer)
                                        : awaitRequest(session, {kBlockAnswer}, &answer);
        if (!answered.ok()) return answered;
        if (byteAt(answer, 8) == kUsbPartComplete) return StepResult::done();
        if (byteAt(answer, 7) == kGoOn) {
            resends = 0;
            sequence = next;
            ++block;
            continue;
        }
        if (++resends > kMostResends)
            return StepResult::failed(QStringLiteral("%1 block %2 of %3 was refused %4 times")
                                          .arg(image.name)
                                          .arg(block + 1)
                                          .arg(blocks)
                                          .arg(kMostResends + 1));
        VX_LOG_INFO("speakerphone upgrade: %s block %d of %d refused, sent again", image.name, block + 1, blocks);
        if (StepResult paused = session.pause(kResendPauseMs); !paused.ok()) return paused;
        sequence = std::max(0, next - kPiecesPerBlock);
    }
    if (!last) return StepResult::done();
    return awaitRequest(session, {kUsbPartComplete});
}

} // namespace

Flasher speakerphoneBlockFlasher(std::uint64_t deviceType, const QString& apPath, const QString& cpPath,
                                 ImageRequirements apImage, ImageRequirements cpImage)
{
    auto data = std::make_shared<RunData>();
    Flasher flasher;
    flasher.name = QStringLiteral("speakerphone blocks");
    for (const devices::ProductId& id : devices::productRow(deviceType).hid)
        flasher.sameDevice.products.emplace_back(devices::kVoctaVendorId, id.id);

    Step check = makeStep(Phase::Check, "files", [apPath, cpPath, apImage, cpImage](FlashSession&) {
        if (StepResult ap = checkImage(apPath, apImage); !ap.ok()) return ap;
        return checkImage(cpPath, cpImage);
    });
    Step switchStep = makeStep(Phase::Prepare, "switch", switchMode);
    switchStep.cancellable = true;
    switchStep.deviceMayLeave = true;
    Step message = makeStep(Phase::Prepare, "firmware message", [apPath, cpPath, data](FlashSession& session) {
        return sendMessage(session, apPath, cpPath, *data);
    });
    Step apList = makeStep(Phase::Write, "AP CRC list", [apPath, data](FlashSession& session) {
        return sendList(session, kAp, apPath, data->apBlocks);
    });
    Step apBlocks = makeStep(Phase::Write, "AP image", [apPath, data](FlashSession& session) {
        return sendBlocks(session, kAp, apPath, data->apBlocks, *data);
    });
    Step cpList = makeStep(Phase::Write, "CP CRC list", [cpPath, data](FlashSession& session) {
        return sendList(session, kCp, cpPath, data->cpBlocks);
    });
    Step cpBlocks = makeStep(Phase::Write, "CP image", [cpPath, data](FlashSession& session) {
        return sendBlocks(session, kCp, cpPath, data->cpBlocks, *data);
    });
    flasher.steps = {check, switchStep, message, apList, apBlocks, cpList, cpBlocks};
    return flasher;
}

} // namespace firmware
