#include "devices/conference/ConferenceFlasher.h"

#include "devices/conference/ConferenceCommands.h"
#include "devices/conference/ConferenceSerialLink.h"
#include "devices/conference/ConferenceSteps.h"
#include "devices/conference/VXKJ1Device.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

namespace firmware {

namespace {

using namespace conferencesteps;

using devices::DecodedReply;
using devices::DeviceValue;
constexpr std::int64_t kDongleMode = 1;
constexpr std::int64_t kCameraMode = 0;

constexpr SecondVersionPart kSecondVersionPart = SecondVersionPart::AfterFirst;
// The camera writes the dongle image into its dongle before it answers the end.
constexpr std::int64_t kDongleWorkMs = 120000;
constexpr std::int64_t kStreamIdleMs = 5000;
// The restart: about 96 s until the bar shows 99, then 360 s more before it is given up.
constexpr std::int64_t kRestartWaitMs = 96000 + 360000;
const QString kProNameOnWire = QStringLiteral("update.zip");

// The two models, as data: how wide each stage of the bar is, and what the Pro does differently.
// The bar's stages are the window's download (1), the dongle image the camera takes (2, the
// conference camera only) and the camera image (3, the Pro's 2); each is a share of the run
// (Step::weight), counted in whole percent of its own: quarters show 25 + percent / 4, the Pro's
// thirds 33 + percent / 3.
struct Model {
    const char* name;
    double stageShare;       // 25 (quarters) or 100 / 3 (thirds)
    int serialStage;         // the stage of the camera image: 3 after the dongle, else 2
    bool beginNamesImage;    // byte 8 of the begin's answer says which image (1 dongle)
    bool dongleEndIsSuccess; // the Pro's 3/3 0x20 after the camera end is its success
    bool stopsPreview;       // the Pro stops the preview once it accepts the camera image
    QString nameOnWire;      // empty: the file's own name
};

const Model kConference{"conference camera", 25.0, 3, true, false, false, {}};
const Model kConferencePro{"conference camera Pro", 100.0 / 3, 2, false, true, true, kProNameOnWire};

QByteArray fieldsOf(const DeviceValue& value)
{
    return devices::valueAs<QByteArray>(value).value_or(QByteArray());
}

// What the steps of one run share.
struct RunData {
    QString versionBefore;
    bool succeeded = false; // the camera said so before its restart (the Pro's 3/3)
};

// Writes a begin and waits for its acceptance of the image `mode`; other answers to it are not
// the camera's decision yet and are passed over.
StepResult begin(const Model& model, FlashSession& session, const QString& path, std::int64_t mode)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    if (camera->writeToUpgradeBegin(path, mode) != 0)
        return StepResult::failed(QStringLiteral("the begin was not written"));
    DecodedReply accepted;
    StepResult heard = session.waitForReply(
        ReplyFilter::of({conference::UpgradeBegin},
                        [&model, mode](const DecodedReply& reply) {
                            if (statusOf(reply.value) != kAccepted) return false;
                            return !model.beginNamesImage || (imageOf(reply.value) == 1) == (mode == kDongleMode);
                        }),
        kAnswerWaitMs, &accepted);
    if (!heard.ok()) return heard.within(QStringLiteral("begin: "));
    return StepResult::done();
}

StepResult streamDongle(FlashSession& session, const QString& path)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    report::FirmwareStreamControl control;
    control.written = [&session](std::uint32_t) { session.activity(); };
    control.keepGoing = [&session] { return !session.stopping(); };
    const report::FirmwareStreamResult streamed = camera->streamDongleFile(path, control);
    if (streamed.stopped) return session.stopResult();
    if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
    return StepResult::done();
}

// The camera tells how much of the dongle image it has taken, up to 100.
StepResult dongleTaken(FlashSession& session)
{
    for (;;) {
        // The state's fields: the state, the percentage, the image (1 the dongle's).
        DecodedReply state;
        StepResult heard = session.waitForReply(
            ReplyFilter::of({conference::UpgradeState},
                            [](const DecodedReply& reply) { return byteAt(fieldsOf(reply.value), 2) == 1; }),
            kAnswerWaitMs, &state);
        if (!heard.ok()) return heard.within(QStringLiteral("the camera's progress: "));
        const int percent = std::min<int>(byteAt(fieldsOf(state.value), 1), 100);
        session.stepProgress(percent);
        if (percent == 100) return StepResult::done();
    }
}

StepResult dongleEnd(FlashSession& session, const QString& path)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    if (camera->writeToUpgradeEnd(path, kDongleMode) != 0)
        return StepResult::failed(QStringLiteral("the end was not written"));
    DecodedReply report;
    StepResult heard = session.waitForReply(
        ReplyFilter::of({conference::UpgradeComplete},
                        [](const DecodedReply& reply) {
                            return reply.kind == devices::ReplyKind::Value &&
                                   (statusOf(reply.value) != kAccepted || imageOf(reply.value) == 1);
                        }),
        kDongleWorkMs, &report);
    if (!heard.ok()) return heard.within(QStringLiteral("end: "));
    if (statusOf(report.value) != kAccepted)
        return StepResult::failed(
            QStringLiteral("the camera refused the dongle image (%1)").arg(statusText(statusOf(report.value))));
    return StepResult::done();
}

StepResult cameraEnd(const Model& model, FlashSession& session, const QString& path, RunData& data)
{
    auto camera = cameraOf(session);
    if (!camera) return notACamera();
    session.expectRemoval(); // it restarts once it has answered
    if (camera->writeToUpgradeEnd(path, kCameraMode) != 0)
        return StepResult::failed(QStringLiteral("the end was not written"));
    DecodedReply report;
    StepResult heard = session.waitForReply(ReplyFilter::of({conference::UpgradeEnd, conference::UpgradeComplete},
                                                            [&model](const DecodedReply& reply) {
                                                                return answers(reply, conference::UpgradeEnd) ||
                                                                       model.dongleEndIsSuccess;
                                                            }),
                                            kAnswerWaitMs, &report);
    if (!heard.ok()) return heard.within(QStringLiteral("end: "));
    const std::uint8_t status = statusOf(report.value);
    if (answers(report, conference::UpgradeComplete)) {
        if (status != kAccepted)
            return StepResult::failed(QStringLiteral("the camera refused the image (%1)").arg(statusText(status)));
        data.succeeded = true;
        return StepResult::done();
    }
    if (status != kAccepted || imageOf(report.value) != 0)
        return StepResult::failed(QStringLiteral("the camera refused the image (%1, image %2)")
                                      .arg(statusText(status))
                                      .arg(imageOf(report.value)));
    // The camera image's stage is over: the bar stands where the stages after it begin.
    session.stepProgress(0);
    return StepResult::done();
}

StepResult checkFiles(const ConferenceImages& images)
{
    if (images.donglePath.isEmpty() && images.cameraPath.isEmpty())
        return StepResult::failed(QStringLiteral("there is no image to write"));
    const std::pair<QString, QString> files[] = {{images.donglePath, images.dongleMd5},
                                                 {images.cameraPath, images.cameraMd5}};
    for (const auto& [path, md5] : files) {
        if (path.isEmpty()) continue;
        ImageRequirements requirements;
        requirements.md5 = md5;
        if (StepResult checked = checkImage(path, requirements); !checked.ok()) return checked;
    }
    return StepResult::done();
}

Flasher build(const Model& model, const ConferenceImages& images, SerialPortFinder findPort)
{
    auto data = std::make_shared<RunData>();
    const bool camera = !images.cameraPath.isEmpty();
    Flasher flasher;
    flasher.name = QString::fromLatin1(model.name);

    flasher.steps.push_back(makeStep(Phase::Check, "files", [images](FlashSession&) { return checkFiles(images); }));
    if (camera) {
        Step version = makeStep(Phase::Check, "version", [data](FlashSession& session) {
            return readVersion(session, kSecondVersionPart, &data->versionBefore);
        });
        version.cancellable = true;
        flasher.steps.push_back(version);
    }
    Step ready = makeStep(Phase::Prepare, "download status", [](FlashSession& session) {
        auto device = cameraOf(session);
        if (!device) return notACamera();
        return device->writeToSetDownloadStatus(1) == 0
                   ? StepResult::done()
                   : StepResult::failed(QStringLiteral("the download status was not written"));
    });
    ready.cancellable = true;
    // The stages before the first image this run writes: the window's download and, without a
    // dongle image, the dongle's stage.
    ready.weight = model.stageShare * (images.donglePath.isEmpty() ? model.serialStage - 1 : 1);
    flasher.steps.push_back(ready);

    if (!images.donglePath.isEmpty()) {
        const QString path = images.donglePath;
        Step dongleBegin = makeStep(Phase::Prepare, "dongle begin", [model, path](FlashSession& session) {
            return begin(model, session, path, kDongleMode);
        });
        dongleBegin.cancellable = true;
        Step stream = makeStep(Phase::Write, "dongle image",
                               [path](FlashSession& session) { return streamDongle(session, path); });
        stream.idleTimeoutMs = kStreamIdleMs;
        stream.cancellable = true; // the dongle keeps its image until the end command
        Step taken = makeStep(Phase::Write, "dongle taken", [](FlashSession& session) { return dongleTaken(session); });
        taken.weight = model.stageShare;
        Step end =
            makeStep(Phase::Write, "dongle end", [path](FlashSession& session) { return dongleEnd(session, path); });
        flasher.steps.insert(flasher.steps.end(), {dongleBegin, stream, taken, end});
    }

    if (camera) {
        const QString path = images.cameraPath;
        Step cameraBegin = makeStep(Phase::Prepare, "camera begin", [model, path](FlashSession& session) {
            StepResult begun = begin(model, session, path, kCameraMode);
            if (!begun.ok()) return begun;
            // The camera streams nothing while it takes an image over its serial port.
            if (model.stopsPreview) {
                if (StepResult idle = session.stopPreview(); !idle.ok()) return idle;
            }
            session.stepProgress(0); // the camera image's stage begins
            return begun;
        });
        cameraBegin.cancellable = true;
        Step transfer = makeStep(Phase::Write, "camera image", [model, path, findPort](FlashSession& session) {
            const QString name = model.nameOnWire.isEmpty() ? QFileInfo(path).fileName() : model.nameOnWire;
            return sendConferenceFile(session, serialPortOfCamera(session, findPort), path, name, {},
                                      [&session](int percent) { session.stepProgress(percent); });
        });
        transfer.cancellable = true; // the camera takes the image only with the end command
        transfer.weight = model.stageShare;
        Step end = makeStep(Phase::Write, "camera end", [model, path, data](FlashSession& session) {
            return cameraEnd(model, session, path, *data);
        });
        end.deviceMayLeave = true;
        Step back = makeStep(Phase::Attach, "restart", [data](FlashSession& session) {
            return data->succeeded ? StepResult::done() : session.waitForDevice(kRestartWaitMs);
        });
        Step version = makeStep(Phase::Reload, "version", [data](FlashSession& session) {
            return data->succeeded ? StepResult::done()
                                   : versionVerdict(session, kSecondVersionPart, data->versionBefore);
        });
        flasher.steps.insert(flasher.steps.end(), {cameraBegin, transfer, end, back, version});
    }
    flasher.steps.push_back(makeStep(Phase::Reload, "done", [](FlashSession& session) {
        session.progress(100);
        return StepResult::done();
    }));
    return flasher;
}

} // namespace

QString serialPortOfCamera(FlashSession& session, const SerialPortFinder& findPort)
{
    const VXUSBDevicePtr camera = session.device();
    if (!camera) return {};
    return findPort ? findPort(*camera) : conferenceSerialPortOf(session.serialPorts(), camera->locationID());
}

Flasher conferenceFlasher(const ConferenceImages& images, SerialPortFinder findPort)
{
    return build(kConference, images, std::move(findPort));
}

Flasher conferenceProFlasher(const QString& cameraPath, const QString& cameraMd5, SerialPortFinder findPort)
{
    ConferenceImages images;
    images.cameraPath = cameraPath;
    images.cameraMd5 = cameraMd5;
    return build(kConferencePro, images, std::move(findPort));
}

} // namespace firmware
