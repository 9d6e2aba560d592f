#include "devices/tonewell/TonewellAdapterFlasher.h"

#include "devices/tonewell/TonewellUnits.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"

#include <functional>

namespace firmware {

namespace {

using tonewell::kAdapterUnit;
constexpr std::int64_t kBeforeStreamMs = 3000;
constexpr std::int64_t kAfterStreamMs = 50;

std::shared_ptr<VXTonewellDevice> adapterOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXTonewellDevice>(session.device());
}

} // namespace

StepResult tonewellCommand(FlashSession& session, const char* what, tonewell::Setting answer,
                           const std::function<int(VXTonewellDevice&)>& send)
{
    auto device = adapterOf(session);
    if (!device) return StepResult::failed(QStringLiteral("not a Tonewell device"));
    if (send(*device) != 0) return StepResult::failed(QStringLiteral("%1: not written").arg(QString::fromLatin1(what)));
    devices::DeviceValue reply;
    StepResult heard = session.waitForReply(answer, kTonewellAnswerWaitMs, &reply);
    if (!heard.ok()) return heard.within(QStringLiteral("%1: ").arg(QString::fromLatin1(what)));
    const std::uint8_t status =
        devices::valueAs<devices::Acknowledgement>(reply).value_or(devices::Acknowledgement{}).status;
    if (status != devices::Acknowledgement::kAccepted)
        return StepResult::failed(QStringLiteral("%1: refused (status 0x%2)")
                                      .arg(QString::fromLatin1(what))
                                      .arg(status, 2, 16, QLatin1Char('0')));
    return StepResult::done();
}

std::vector<Step> tonewellImageSteps(const char* streamName, const QString& path, const TonewellImage& image,
                                     double weight)
{
    Step stream = makeStep(Phase::Write, streamName, [path, image](FlashSession& session) {
        if (StepResult paused = session.pause(image.pauseBeforeMs); !paused.ok()) return paused;
        auto device = adapterOf(session);
        if (!device) return StepResult::failed(QStringLiteral("not a Tonewell device"));
        report::FirmwareStreamControl control;
        control.progress = [&session](int percent) { session.stepProgress(percent); };
        control.written = [&session](std::uint32_t) { session.activity(); };
        control.keepGoing = [&session] { return !session.stopping(); };
        const report::FirmwareStreamResult streamed = ((*device).*image.transfer)(path, image.unit, control);
        if (streamed.stopped) return session.stopResult();
        if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
        return StepResult::done();
    });
    stream.weight = weight;
    stream.cancellable = true;
    stream.idleTimeoutMs = kTonewellStreamIdleMs;
    Step end = makeStep(Phase::Write, image.endName, [image](FlashSession& session) {
        if (StepResult paused = session.pause(kAfterStreamMs); !paused.ok()) return paused;
        return tonewellCommand(session, image.endName, tonewell::UpgradeControlEnd,
                               [&image](VXTonewellDevice& d) { return d.hidEndUpgradeControl(image.unit); });
    });
    return {stream, end};
}

Flasher tonewellAdapterFlasher(const QString& path)
{
    Flasher flasher;
    flasher.name = QStringLiteral("Tonewell adapter");
    flasher.onReport = [](VXHIDDevice& device, const QByteArray& report) {
        // Only the stream channel of the adapter (function 31, channel 0) asks for a breath.
        if (report.size() > 4 && byteAt(report, 0) == 10 && byteAt(report, 1) == 0x1F && byteAt(report, 4) == 0x40)
            if (auto* adapter = dynamic_cast<VXTonewellDevice*>(&device)) adapter->setSleepingForWait(true);
    };
    Step check = makeStep(Phase::Check, "file", [path](FlashSession&) { return checkImage(path, {}); });
    Step machine = makeStep(Phase::Prepare, "machine upgrade", [](FlashSession& session) {
        return tonewellCommand(session, "machine upgrade begin", tonewell::UpgradeMachineStart,
                               [](VXTonewellDevice& device) { return device.hidStartUpgradeMachine(kAdapterUnit); });
    });
    machine.cancellable = true;
    Step control = makeStep(Phase::Prepare, "control upgrade", [](FlashSession& session) {
        return tonewellCommand(session, "control upgrade begin", tonewell::UpgradeControlStart,
                               [](VXTonewellDevice& device) { return device.hidStartUpgradeControl(kAdapterUnit); });
    });
    control.cancellable = true;
    const std::vector<Step> image = tonewellImageSteps("stream file", path,
                                                       {.unit = kAdapterUnit,
                                                        .pauseBeforeMs = kBeforeStreamMs,
                                                        .transfer = &VXTonewellDevice::streamDongleFile,
                                                        .endName = "control end"},
                                                       0);
    Step end = makeStep(Phase::Write, "machine end", [](FlashSession& session) {
        return tonewellCommand(session, "machine upgrade end", tonewell::UpgradeMachineEnd,
                               [](VXTonewellDevice& device) { return device.hidEndUpgradeMachine(kAdapterUnit); });
    });
    // The device leaves its upgrade mode by restarting, as soon as it has answered: its removal may be
    // heard before the step has taken the answer, which still counts.
    end.deviceMayLeave = true;
    flasher.steps = {check, machine, control};
    flasher.steps.insert(flasher.steps.end(), image.begin(), image.end());
    flasher.steps.push_back(end);
    return flasher;
}

} // namespace firmware
