#include "devices/conference/ConferenceQlxFlasher.h"

#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/ConferenceFileTransfer.h"
#include "devices/conference/ConferenceSerialLink.h"
#include "devices/conference/ConferenceSteps.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/core/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

namespace firmware {

namespace {

using namespace conferencesteps;

using devices::DecodedReply;
using devices::DeviceValue;
using devices::ReplyKind;

constexpr std::uint8_t kFlashed = 5;
constexpr std::uint8_t kErasing = 3;
constexpr SecondVersionPart kSecondVersionPart = SecondVersionPart::Further;
constexpr std::int64_t kBeforeEndMs = 500;
// The camera writes its images into flash before it tells how that went.
constexpr std::int64_t kFlashingWaitMs = 300000;
constexpr std::int64_t kUpgradeModeRestartMs = 12000;

struct Image {
    QString label;
    QString path;
    QString md5;
};

// The models, as data.
struct Model {
    std::uint64_t type;
    const char* name;
    std::int64_t packageBytes;
    bool digestFiles;       // each image is followed by a file of its MD5
    bool md5OverHid;        // the kernel's MD5 is told over HID before the begin
    bool upgradeId;         // the upgrade-id handshake and the completion check instead of the version
    bool erasesFirst;       // may restart once to erase before it flashes
    const char* kernelName; // the name the camera takes its kernel under; nullptr: the file's own
    // From the camera's "flashed" state: about 90 s until the bar shows 99, then its guard.
    std::int64_t restartWaitMs;
    // The bar meanwhile; the W340Pro's restart wait is at its last point from the first second.
    QlxRestartClimb climb;
};

constexpr QlxRestartClimb kClimbFromNinety{.from = 90, .pointsPerSecond = 0.1};
constexpr QlxRestartClimb kAtTheLastPoint{.from = 99, .pointsPerSecond = 0};

constexpr Model kModels[] = {
    {14, "W320 2K", 26000, false, true, false, false, "boot.img", 90000 + 360000, kClimbFromNinety},
    {25, "W340Pro 4K", 450, false, false, true, false, nullptr, 1000 + 15000, kAtTheLastPoint},
    {33, "Y480", 26000, true, false, false, false, nullptr, 90000 + 30000, kClimbFromNinety},
    {34, "QLX", 450, true, false, false, true, nullptr, 90000 + 360000, kClimbFromNinety},
};

std::vector<Image> imagesOf(const Model& model, const QlxImages& images)
{
    std::vector<Image> list{{QStringLiteral("kernel"), images.kernelPath, images.kernelMd5}};
    if (model.type != 14) list.push_back({QStringLiteral("vendor"), images.vendorPath, images.vendorMd5});
    if (model.type == 33) list.push_back({QStringLiteral("DTB"), images.dtbPath, images.dtbMd5});
    if (model.type == 34) list.push_back({QStringLiteral("MCU"), images.mcuPath, images.mcuMd5});
    return list;
}

// The bar in stages of a tenth (Step::weight): three before the files (the download, the check,
// the begin), then two per image (the image and its digest file, whose place a model without
// digests leaves), at most three images; the camera's flashing ends at 90.
constexpr double kStageShare = 10;
constexpr double kBeforeFilesShare = 3 * kStageShare;
constexpr double kImageShare = 2 * kStageShare;
constexpr double kFlashedAt = 90;

// What the steps of one run share.
struct RunData {
    QString versionBefore;
    bool inUpgradeMode = false;
    std::uint32_t upgradeId = 0;
    bool erasing = false;
    // The digest files, written for the run and gone with it.
    QTemporaryDir digests;
    QString lastDigestPath;
};

// Writes `command` and waits for the camera's answer to it: the reply of kind `kind` to `answer`.
StepResult exchange(FlashSession& session, const char* what, conference::Setting answer, ReplyKind kind,
                    const std::function<int(VXKJ1Device&)>& command, DeviceValue* reply)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    if (command(*camera) != 0) return StepResult::failed(QStringLiteral("%1: not written").arg(QLatin1String(what)));
    DecodedReply decoded;
    StepResult heard = session.waitForReply(
        ReplyFilter::of({answer}, [kind](const DecodedReply& candidate) { return candidate.kind == kind; }),
        kAnswerWaitMs, &decoded);
    if (!heard.ok()) return heard.within(QStringLiteral("%1: ").arg(QLatin1String(what)));
    if (reply) *reply = decoded.value;
    return StepResult::done();
}

StepResult refused(const char* what, const DeviceValue& reply)
{
    return StepResult::failed(QStringLiteral("%1: refused (%2)").arg(QLatin1String(what), statusText(statusOf(reply))));
}

StepResult holdsUpgradeId(FlashSession& session, const RunData& data)
{
    DeviceValue reply;
    if (StepResult asked = exchange(
            session, "upgrade id", conference::UpgradeId, ReplyKind::Value,
            [](VXKJ1Device& camera) { return camera.writeToGetUpgradeID(); }, &reply);
        !asked.ok())
        return asked;
    const QByteArray fields = devices::valueAs<QByteArray>(reply).value_or(QByteArray());
    const std::uint32_t held = (std::uint32_t{byteAt(fields, 0)} << 24) | (std::uint32_t{byteAt(fields, 1)} << 16) |
                               (std::uint32_t{byteAt(fields, 2)} << 8) | byteAt(fields, 3);
    if (held != data.upgradeId)
        return StepResult::failed(
            QStringLiteral("the camera holds upgrade id %1, not this upgrade's %2").arg(held).arg(data.upgradeId));
    return StepResult::done();
}

StepResult checkFiles(const std::vector<Image>& images)
{
    for (const Image& image : images) {
        if (image.path.isEmpty()) return StepResult::failed(QStringLiteral("the %1 image is missing").arg(image.label));
        ImageRequirements requirements;
        requirements.md5 = image.md5;
        if (StepResult checked = checkImage(image.path, requirements); !checked.ok()) return checked;
    }
    return StepResult::done();
}

StepResult prepare(const Model& model, const std::vector<Image>& images, FlashSession& session, RunData& data)
{
    if (model.md5OverHid) {
        auto camera = cameraOf(session);
        if (!camera) return notACamera();
        if (camera->writeToSendMD5(images.front().md5) != 0)
            return StepResult::failed(QStringLiteral("the kernel's MD5 was not written"));
    }
    DeviceValue reply;
    if (model.upgradeId) {
        if (StepResult asked = exchange(
                session, "upgrade mode", conference::UpgradeMode, ReplyKind::Value,
                [](VXKJ1Device& camera) { return camera.writeToGetUpgradeMode(); }, &reply);
            !asked.ok())
            return asked;
        data.inUpgradeMode = statusOf(reply) == kAccepted;
        data.upgradeId = static_cast<std::uint32_t>(session.clock().currentMSecsSinceEpoch());
        const auto id = static_cast<std::int32_t>(data.upgradeId);
        if (StepResult set = exchange(
                session, "set upgrade id", conference::UpgradeId, ReplyKind::Acknowledgement,
                [id](VXKJ1Device& camera) { return camera.writeToSetUpgradeID(id); }, &reply);
            !set.ok())
            return set;
        if (statusOf(reply) != kAccepted) return refused("set upgrade id", reply);
        // A camera not yet in its upgrade mode restarts into it after accepting the begin.
        if (!data.inUpgradeMode) session.expectRemoval();
    }
    const QString kernel = images.front().path;
    if (StepResult begun = exchange(
            session, "begin", conference::UpgradeBegin, ReplyKind::Acknowledgement,
            [kernel](VXKJ1Device& camera) { return camera.writeToUpgradeBegin(kernel, 0); }, &reply);
        !begun.ok())
        return begun;
    if (statusOf(reply) != kAccepted) {
        // Another status is not the camera's decision yet: its acceptance may follow.
        DecodedReply accepted;
        StepResult heard = session.waitForReply(
            ReplyFilter::of({conference::UpgradeBegin},
                            [](const DecodedReply& candidate) { return statusOf(candidate.value) == kAccepted; }),
            kAnswerWaitMs, &accepted);
        if (!heard.ok()) return heard.within(QStringLiteral("begin: "));
    }
    // The W340Pro stops its preview only once it is back in its upgrade mode.
    if (!model.upgradeId) {
        if (StepResult idle = session.stopPreview(); !idle.ok()) return idle;
    }
    session.stepProgress(100);
    return StepResult::done();
}

// A W340Pro not yet in its upgrade mode restarts into it after the begin; it must come back
// holding this upgrade's id.
StepResult upgradeMode(FlashSession& session, const RunData& data)
{
    if (data.inUpgradeMode) return StepResult::done();
    if (StepResult back = session.waitForDevice(kUpgradeModeRestartMs); !back.ok()) return back;
    if (StepResult held = holdsUpgradeId(session, data); !held.ok()) return held;
    // The camera streams nothing while it takes an image over its serial port.
    return session.stopPreview();
}

// How the files go over the camera's serial port.
ConferenceFileOptions fileOptions(const Model& model)
{
    ConferenceFileOptions options;
    options.crc = conference::ecp::Crc8Kind::Poly07;
    options.packageMaxSize = model.packageBytes;
    return options;
}

// One image, under the name the camera takes it by.
StepResult sendImage(const Model& model, const Image& image, bool kernel, FlashSession& session,
                     const SerialPortFinder& findPort)
{
    const QString name =
        kernel && model.kernelName ? QString::fromLatin1(model.kernelName) : QFileInfo(image.path).fileName();
    StepResult sent =
        sendConferenceFile(session, serialPortOfCamera(session, findPort), image.path, name, fileOptions(model),
                           [&session](int percent) { session.stepProgress(percent); });
    if (!sent.ok()) return sent.within(QStringLiteral("%1 image: ").arg(image.label));
    return StepResult::done();
}

// The file of an image's MD5 after it, where the model takes one (the W340Pro skips its place).
StepResult sendDigest(const Model& model, const Image& image, bool kernel, FlashSession& session, RunData& data,
                      const SerialPortFinder& findPort)
{
    if (!model.digestFiles) return StepResult::done();
    const QString name =
        kernel && model.kernelName ? QString::fromLatin1(model.kernelName) : QFileInfo(image.path).fileName();
    const QString digestName = name + QStringLiteral(".md5.txt");
    const QString digestPath = data.digests.filePath(digestName);
    QFile digest(digestPath);
    if (!digest.open(QIODevice::WriteOnly | QIODevice::Truncate) || digest.write(image.md5.toLatin1()) < 0)
        return StepResult::failed(QStringLiteral("%1: %2").arg(digestPath, digest.errorString()));
    digest.close();
    StepResult sent =
        sendConferenceFile(session, serialPortOfCamera(session, findPort), digestPath, digestName, fileOptions(model),
                           [&session](int percent) { session.stepProgress(percent); });
    if (!sent.ok()) return sent.within(QStringLiteral("%1 digest: ").arg(image.label));
    data.lastDigestPath = digestPath;
    return StepResult::done();
}

// Each image, and after it its digest file: a step each, with its stage of the bar.
std::vector<Step> fileSteps(const Model& model, const std::vector<Image>& images, const std::shared_ptr<RunData>& data,
                            const SerialPortFinder& findPort)
{
    std::vector<Step> steps;
    for (std::size_t index = 0; index < images.size(); ++index) {
        const Image image = images[index];
        const bool kernel = index == 0;
        Step file = makeStep(Phase::Write, "files", [model, image, kernel, findPort](FlashSession& session) {
            return sendImage(model, image, kernel, session, findPort);
        });
        Step digest = makeStep(Phase::Write, "files", [model, image, kernel, data, findPort](FlashSession& session) {
            return sendDigest(model, image, kernel, session, *data, findPort);
        });
        for (Step* step : {&file, &digest}) {
            step->cancellable = true; // the camera takes the files only with the end command
            step->weight = kStageShare;
            steps.push_back(*step);
        }
    }
    return steps;
}

StepResult endAndFlash(const Model& model, const std::vector<Image>& images, FlashSession& session, RunData& data)
{
    if (StepResult paused = session.pause(kBeforeEndMs); !paused.ok()) return paused;
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    // The length the end carries: the W320's image, the QLX camera's last digest file; the
    // others announce none.
    const QString endPath =
        model.type == 14 ? images.front().path : (model.type == 34 ? data.lastDigestPath : QString());
    session.expectRemoval(); // it restarts once it has flashed
    if (camera->writeToUpgradeEnd(endPath, 0) != 0)
        return StepResult::failed(QStringLiteral("the end was not written"));
    for (;;) {
        DeviceValue report;
        StepResult heard = session.waitForReply(conference::UpgradeState, kFlashingWaitMs, &report);
        if (!heard.ok()) return heard.within(QStringLiteral("flashing: "));
        const std::uint8_t state = statusOf(report);
        if (state == 6 || state == 7)
            return StepResult::failed(QStringLiteral("the camera could not flash the images (state %1)").arg(state));
        if (state == kFlashed || (state == kErasing && model.erasesFirst)) {
            data.erasing = state == kErasing;
            session.stepProgress(100);
            return StepResult::done();
        }
    }
}

// The QLX camera that said it erases comes back once from erasing and leaves again to flash:
// that return is not the end.
StepResult erased(const Model& model, FlashSession& session, const RunData& data)
{
    if (!data.erasing) return StepResult::done();
    if (StepResult back = session.waitForDevice(model.restartWaitMs); !back.ok()) return back;
    session.expectRemoval();
    return StepResult::done();
}

StepResult completion(FlashSession& session, const RunData& data)
{
    DeviceValue reply;
    if (StepResult asked = exchange(
            session, "upgrade complete", conference::UpgradeComplete, ReplyKind::Value,
            [](VXKJ1Device& camera) { return camera.writeToGetUpgradeComplete(); }, &reply);
        !asked.ok())
        return asked;
    if (statusOf(reply) != kAccepted) return refused("upgrade complete", reply);
    return holdsUpgradeId(session, data);
}

} // namespace

QlxRestartClimb qlxRestartClimb(std::uint64_t deviceType)
{
    const auto* model = std::ranges::find_if(kModels, [deviceType](const Model& m) { return m.type == deviceType; });
    return model == std::end(kModels) ? kClimbFromNinety : model->climb;
}

Flasher qlxFlasher(std::uint64_t deviceType, const QlxImages& images, SerialPortFinder findPort)
{
    Flasher flasher;
    const auto* model = std::ranges::find_if(kModels, [deviceType](const Model& m) { return m.type == deviceType; });
    if (model == std::end(kModels)) {
        flasher.name = QStringLiteral("QLX family");
        flasher.steps.push_back(makeStep(Phase::Check, "model", [deviceType](FlashSession&) {
            return StepResult::failed(QStringLiteral("device type %1 is not flashed this way").arg(deviceType));
        }));
        return flasher;
    }
    const Model m = *model;
    const std::vector<Image> list = imagesOf(m, images);
    auto data = std::make_shared<RunData>();
    flasher.name = QString::fromLatin1(m.name);

    flasher.steps.push_back(makeStep(Phase::Check, "files", [list](FlashSession&) { return checkFiles(list); }));
    if (!m.upgradeId) {
        Step version = makeStep(Phase::Check, "version", [data](FlashSession& session) {
            return readVersion(session, kSecondVersionPart, &data->versionBefore);
        });
        version.cancellable = true;
        flasher.steps.push_back(version);
    }
    Step begin = makeStep(Phase::Prepare, "begin",
                          [m, list, data](FlashSession& session) { return prepare(m, list, session, *data); });
    begin.cancellable = true; // nothing of an image has been sent
    // The W340Pro may restart into its upgrade mode as soon as it has answered the begin.
    begin.deviceMayLeave = m.upgradeId;
    begin.weight = kBeforeFilesShare;
    Step flash = makeStep(Phase::Write, "flashing",
                          [m, list, data](FlashSession& session) { return endAndFlash(m, list, session, *data); });
    flash.deviceMayLeave = true;
    // The places of the images a model does not have: the bar shows 90 once the camera has flashed.
    flash.weight = kFlashedAt - kBeforeFilesShare - kImageShare * static_cast<double>(list.size());
    Step back = makeStep(Phase::Attach, "restart",
                         [m](FlashSession& session) { return session.waitForDevice(m.restartWaitMs); });
    Step verdict = m.upgradeId ? makeStep(Phase::Reload, "completion",
                                          [data](FlashSession& session) { return completion(session, *data); })
                               : makeStep(Phase::Reload, "version", [data](FlashSession& session) {
                                     return versionVerdict(session, kSecondVersionPart, data->versionBefore);
                                 });
    Step done = makeStep(Phase::Reload, "done", [](FlashSession& session) {
        session.progress(100);
        return StepResult::done();
    });
    flasher.steps.push_back(begin);
    if (m.upgradeId) {
        Step mode = makeStep(Phase::Detach, "upgrade mode",
                             [data](FlashSession& session) { return upgradeMode(session, *data); });
        mode.deviceMayLeave = true;
        flasher.steps.push_back(mode);
    }
    for (Step& step : fileSteps(m, list, data, findPort)) flasher.steps.push_back(std::move(step));
    flasher.steps.push_back(flash);
    if (m.erasesFirst) {
        Step erase =
            makeStep(Phase::Detach, "erase", [m, data](FlashSession& session) { return erased(m, session, *data); });
        erase.deviceMayLeave = true;
        flasher.steps.push_back(erase);
    }
    flasher.steps.insert(flasher.steps.end(), {back, verdict, done});
    return flasher;
}

} // namespace firmware
