#include "devices/speakerphone/SpeakerphoneBlockFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/report/FirmwareFile.h"
#include "devices/speakerphone/SpeakerphoneCommands.h"
#include "devices/speakerphone/VXSPKDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <algorithm>
#include <memory>

namespace firmware {

namespace {

using devices::Acknowledgement;
using devices::DecodedReply;

constexpr std::uint8_t kGoOn = Acknowledgement::kAccepted;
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

// The images' shares of the run: the AP image a fifth, the CP image two fifths; the rest is the
// device's own work after the transfer.
constexpr int kApWeight = 20;
constexpr int kCpWeight = 40;

Acknowledgement statusOf(const DecodedReply& reply)
{
    return devices::valueAs<Acknowledgement>(reply.value).value_or(Acknowledgement{});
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
};

std::shared_ptr<VXSPKDevice> speakerphoneOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXSPKDevice>(session.device());
}

// Waits for a request of the device (3/3 with status 0x20 and one of `abouts` in byte 8).
// Requests about something else are passed over; a refused firmware message, or a request with
// another status, ends the wait as a failure - but for a refused block where a block's answer is
// awaited, which is handed back like an acceptance.
StepResult awaitRequest(FlashSession& session, std::initializer_list<std::uint8_t> abouts,
                        Acknowledgement* reply = nullptr)
{
    const bool blockAwaited = std::ranges::find(abouts, kBlockAnswer) != abouts.end();
    const ReplyFilter heardOf = ReplyFilter::of({speakerphone::FirmwareMessageAnswer, speakerphone::UpgradeResult});
    for (;;) {
        DecodedReply decoded;
        StepResult heard = session.waitForReply(heardOf, kReplyWaitMs, &decoded);
        if (!heard.ok()) return heard;
        const Acknowledgement report = statusOf(decoded);
        const std::uint8_t status = report.status;
        const std::uint8_t about = report.part.value_or(0);
        if (answers(decoded, speakerphone::FirmwareMessageAnswer)) {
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
        devices::DeviceValue answer;
        const StepResult heard =
            session.waitForReply(speakerphone::UpgradeStart, std::min(left, kSwitchLookMs), &answer);
        if (session.stopping()) return session.stopResult();
        if (!heard.ok()) continue;
        const std::uint8_t status = devices::valueAs<Acknowledgement>(answer).value_or(Acknowledgement{}).status;
        if (status != kGoOn)
            return StepResult::failed(
                QStringLiteral("the device refused the upgrade mode (status %1)").arg(hex(status)));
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

// The image's share of the bar; it never moves back.
void showBlock(FlashSession& session, int& shown, std::int32_t block, std::int32_t blocks)
{
    shown = std::max(shown, VXSPKDevice::blockPercent(block * VXSPKDevice::kBlockBytes, blocks));
    session.stepProgress(shown);
}

// The blocks of one image, each sent on the answer to the one before. After the last CP block
// the device's word that the USB part is complete ends the step.
StepResult sendBlocks(FlashSession& session, const Image& image, const QString& path, std::int32_t blocks)
{
    int shown = 0;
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
        showBlock(session, shown, block, blocks);
        Acknowledgement answer;
        // The device may say the USB part is complete without answering the last block.
        const bool lastBlock = last && block + 1 == blocks;
        StepResult answered = lastBlock ? awaitRequest(session, {kBlockAnswer, kUsbPartComplete}, &answer)
                                        : awaitRequest(session, {kBlockAnswer}, &answer);
        if (!answered.ok()) return answered;
        if (answer.part == kUsbPartComplete) return StepResult::done();
        if (answer.status == kGoOn) {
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
        return sendBlocks(session, kAp, apPath, data->apBlocks);
    });
    Step cpList = makeStep(Phase::Write, "CP CRC list", [cpPath, data](FlashSession& session) {
        return sendList(session, kCp, cpPath, data->cpBlocks);
    });
    Step cpBlocks = makeStep(Phase::Write, "CP image", [cpPath, data](FlashSession& session) {
        return sendBlocks(session, kCp, cpPath, data->cpBlocks);
    });
    apBlocks.weight = kApWeight;
    cpBlocks.weight = kCpWeight;
    flasher.steps = {check, switchStep, message, apList, apBlocks, cpList, cpBlocks};
    return flasher;
}

} // namespace firmware
