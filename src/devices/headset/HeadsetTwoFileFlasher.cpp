#include "devices/headset/HeadsetTwoFileFlasher.h"

#include "devices/headset/HeadsetCommands.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/Report8Flasher.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace firmware {

namespace {

// One image: the command its packets carry and the row of the headset's table that answers it
// (the answer's status is the frame's first payload byte).
struct Image {
    const char* name;
    std::int32_t command;
    headset::Setting answer;
};
constexpr Image kRoot{"root", 4, headset::UpgradeRootImage};
constexpr Image kBluetooth{"bluetooth", 5, headset::UpgradeEnd};
constexpr Image kKernel{"kernel", 0, headset::UpgradeKernelImage};
// Each image is a third of the bar, counted in whole thirds of its percentages: 0-33, 33-66,
// 66-99; the bar stays at 99 until the headset's last answer ends the run.
constexpr double kImageShare = 100.0 / 3;

constexpr std::int64_t kBeginType = 1;
constexpr std::int64_t kKernelBeginType = 2;
constexpr std::int64_t kDescribePauseMs = 1000;
// The upgrade window waits for the headset without a limit; a headset that stops answering must
// not hold it for ever. A begin is answered at once. An image is answered once the headset has
// taken it in, and the kernel's answer comes once it has installed everything: its window tells
// the user the upgrade takes about six minutes, nearly all of which may pass in one of those
// silences, so they are given what the other headsets' own work is given.
constexpr std::int64_t kBeginWaitMs = 10000;
constexpr std::int64_t kImageAnswerWaitMs = kReport8DeviceWorkWaitMs;
constexpr std::int64_t kFinishWaitMs = kReport8DeviceWorkWaitMs;
constexpr std::int64_t kStreamIdleMs = 5000;

// The status of `image`'s answer in `reply` (decoded by the headset's table); std::nullopt for
// any other reply.
std::optional<std::uint8_t> imageStatus(const devices::DecodedReply& reply, const Image& image)
{
    if (!answers(reply, image.answer)) return std::nullopt;
    const auto answer = devices::valueAs<devices::Acknowledgement>(reply.value);
    return answer ? std::optional<std::uint8_t>(answer->status) : std::nullopt;
}

QString hex(std::uint8_t value)
{
    return QStringLiteral("0x%1").arg(value, 2, 16, QLatin1Char('0'));
}

std::shared_ptr<VXESHeadsDevice> headsetOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXESHeadsDevice>(session.device());
}

// Writes an upgrade begin and waits for its acceptance; answers with another status are passed
// over, as the headset may answer again.
StepResult begin(FlashSession& session, std::int64_t type, const QString& path)
{
    auto headset = headsetOf(session);
    if (!headset) return StepResult::failed(QStringLiteral("not a headset"));
    headset->setUpgrading(true);
    if (headset->writeToUpgradeBegin(type, path) != 0)
        return StepResult::failed(QStringLiteral("the upgrade begin was not written"));
    devices::DecodedReply accepted;
    return session.waitForReply(ReplyFilter::of({headset::UpgradeBegin},
                                                [](const devices::DecodedReply& reply) {
                                                    return devices::valueAs<devices::Acknowledgement>(reply.value)
                                                        .value_or(devices::Acknowledgement{})
                                                        .accepted();
                                                }),
                                kBeginWaitMs, &accepted);
}

StepResult describe(FlashSession& session, const QString& rootPath, const QString& bluetoothPath)
{
    auto headset = headsetOf(session);
    if (!headset) return StepResult::failed(QStringLiteral("not a headset"));
    if (headset->writeToUpgradeFile1InfoWithPath1(rootPath, bluetoothPath) != 0)
        return StepResult::failed(QStringLiteral("the information packet was not written"));
    if (StepResult paused = session.pause(kDescribePauseMs); !paused.ok()) return paused;
    if (headset->writeToUpgradeBeginFile2WithPath(bluetoothPath) != 0)
        return StepResult::failed(QStringLiteral("the Bluetooth image's tables were not written"));
    return session.pause(kDescribePauseMs);
}

StepResult stream(FlashSession& session, const Image& image, const QString& path)
{
    auto headset = headsetOf(session);
    if (!headset) return StepResult::failed(QStringLiteral("not a headset"));
    headset->setUpgrading(true);
    report::FirmwareStreamControl control;
    control.progress = [&session](int percent) { session.stepProgress(percent); };
    control.written = [&session](std::uint32_t) { session.activity(); };
    // A cleared flag is the headset's answer coming while the image still streams (onReport):
    // the answer's step reads it.
    control.keepGoing = [&session, &headset] { return !session.stopping() && headset->upgrading(); };
    const report::FirmwareStreamResult streamed = report::streamFirmware(
        path, VXESHeadsDevice::twoFileStreamShape(image.command),
        [&headset](const QByteArray& packet) { return headset->sendOutputData(packet); }, control);
    if (session.stopping()) return session.stopResult();
    if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
    if (!streamed.stopped && streamed.result != 0) return StepResult::failed(QStringLiteral("the file is empty"));
    return StepResult::done();
}

StepResult answer(FlashSession& session, const Image& image, std::int64_t waitMs)
{
    devices::DeviceValue reply;
    StepResult heard = session.waitForReply(image.answer, waitMs, &reply);
    if (!heard.ok()) return heard;
    const devices::Acknowledgement status =
        devices::valueAs<devices::Acknowledgement>(reply).value_or(devices::Acknowledgement{});
    if (status.accepted()) return StepResult::done();
    return StepResult::failed(QStringLiteral("the headset refused the %1 image (status %2)")
                                  .arg(QString::fromLatin1(image.name), hex(status.status)));
}

// An answer that ends the upgrade (the kernel's, whatever it says) or refuses an image stops a
// stream still running, as the headset's own flag does.
void stopStreamOnVerdict(VXHIDDevice& device, const QByteArray& report)
{
    auto* headset = dynamic_cast<VXESHeadsDevice*>(&device);
    const devices::CommandTable* table = headset ? headset->commandTable() : nullptr;
    if (!table) return;
    const std::optional<devices::DecodedReply> reply = table->decode(report);
    if (!reply) return;
    if (imageStatus(*reply, kKernel)) {
        headset->setUpgrading(false);
        return;
    }
    for (const Image* image : {&kRoot, &kBluetooth})
        if (const auto status = imageStatus(*reply, *image); status && *status != devices::Acknowledgement::kAccepted)
            headset->setUpgrading(false);
}

ImageRequirements atLeast(ImageRequirements requirements, std::int64_t bytes)
{
    requirements.minBytes = std::max(requirements.minBytes, bytes);
    return requirements;
}

} // namespace

Flasher headsetTwoFileFlasher(const QString& rootPath, const QString& bluetoothPath, const QString& kernelPath,
                              ImageRequirements rootImage, ImageRequirements bluetoothImage,
                              ImageRequirements kernelImage)
{
    Flasher flasher;
    flasher.name = QStringLiteral("headset");
    flasher.onReport = stopStreamOnVerdict;

    // The information packet reads the root image's head and tail and the Bluetooth image's
    // tail; its tables cover what comes before that tail.
    rootImage = atLeast(std::move(rootImage), VXESHeadsDevice::kFile1HeadBytes + VXESHeadsDevice::kFileTailBytes);
    bluetoothImage = atLeast(std::move(bluetoothImage), VXESHeadsDevice::kFileTailBytes + 1);
    Step check = makeStep(Phase::Check, "files", [=](FlashSession&) {
        if (StepResult root = checkImage(rootPath, rootImage); !root.ok()) return root;
        if (StepResult bluetooth = checkImage(bluetoothPath, bluetoothImage); !bluetooth.ok()) return bluetooth;
        return checkImage(kernelPath, kernelImage);
    });
    Step start = makeStep(Phase::Prepare, "begin",
                          [bluetoothPath](FlashSession& session) { return begin(session, kBeginType, bluetoothPath); });
    start.cancellable = true;
    Step announce = makeStep(Phase::Prepare, "describe", [rootPath, bluetoothPath](FlashSession& session) {
        return describe(session, rootPath, bluetoothPath);
    });
    auto streamStep = [](const Image& image, const char* name, const QString& path) {
        Step step =
            makeStep(Phase::Write, name, [image, path](FlashSession& session) { return stream(session, image, path); });
        step.cancellable = true;
        step.idleTimeoutMs = kStreamIdleMs;
        step.weight = kImageShare;
        return step;
    };
    auto answerStep = [](const Image& image, const char* name, std::int64_t waitMs) {
        return makeStep(Phase::Write, name,
                        [image, waitMs](FlashSession& session) { return answer(session, image, waitMs); });
    };
    Step kernelBegin = makeStep(Phase::Prepare, "kernel begin", [kernelPath](FlashSession& session) {
        return begin(session, kKernelBeginType, kernelPath);
    });
    Step release = makeStep(Phase::Cleanup, "release", [](FlashSession& session) {
        if (auto headset = headsetOf(session)) headset->setUpgrading(false);
        return StepResult::done();
    });
    flasher.steps = {check,
                     start,
                     announce,
                     streamStep(kRoot, "root image", rootPath),
                     answerStep(kRoot, "root answer", kImageAnswerWaitMs),
                     streamStep(kBluetooth, "bluetooth image", bluetoothPath),
                     answerStep(kBluetooth, "bluetooth answer", kImageAnswerWaitMs),
                     kernelBegin,
                     streamStep(kKernel, "kernel image", kernelPath),
                     answerStep(kKernel, "finish", kFinishWaitMs)};
    flasher.steps.push_back(release);
    return flasher;
}

} // namespace firmware
