/*
 * Builds the Bluetooth part of a speakerphone upgrade as three steps: open the upgrade on the
 * Bluetooth unit, send the image, end the upgrade for the machine. The steps are returned, not
 * run; each works on the session it is handed later. The image step also closes the Bluetooth
 * unit's own upgrade, so the machine end has to stay last.
 */
#include "firmware/flashers/TonewellSpeakerphoneFlasher.h"

#include "devices/tonewell/VXTonewellDevice.h"
#include "firmware/FlashSession.h"
#include "firmware/flashers/StepSupport.h"
#include "firmware/flashers/TonewellAdapterFlasher.h"

#include <memory>

namespace firmware {

namespace {

constexpr std::uint8_t kBluetoothUnit = 2;
constexpr std::uint8_t kMachineUnit = 0;
constexpr std::uint8_t kControlBegin = 1;
constexpr std::uint8_t kControlEnd = 4;
constexpr std::uint8_t kMachineEnd = 5;
constexpr std::int64_t kAroundStreamMs = 50;
constexpr std::int64_t kStreamIdleMs = 5000;

StepResult streamImage(FlashSession& session, const QString& path)
{
    if (StepResult paused = session.pause(kAroundStreamMs); !paused.ok()) return paused;
    auto speakerphone = std::dynamic_pointer_cast<VXTonewellDevice>(session.device());
    if (!speakerphone) return StepResult::failed(QStringLiteral("not a Tonewell device"));
    report::FirmwareStreamControl control;
    // The image takes the upper half of the progress: 0 gives 50, 50 gives 75 and 100 gives 100.
    control.progress = [&session](int percent) { session.progress(50 + percent / 2); };
    // Writes count as activity, so the step's idle time-out of 5000 ms measures silence and not
    // the length of the stream.
    control.written = [&session](std::uint32_t) { session.activity(); };
    control.keepGoing = [&session] { return !session.stopping(); };
    const report::FirmwareStreamResult streamed = speakerphone->streamFile(path, kBluetoothUnit, control);
    // Tested before the error text, so a stopped stream returns the session's stop result and not
    // a failure.
    if (streamed.stopped) return session.stopResult();
    if (!streamed.error.isEmpty()) return StepResult::failed(streamed.error);
    if (StepResult paused = session.pause(kAroundStreamMs); !paused.ok()) return paused;
    return tonewellCommand(session, "control upgrade end", kControlEnd,
                           [](VXTonewellDevice& device) { return device.hidEndUpgradeControl(kBluetoothUnit); });
}

} // namespace

std::vector<Step> tonewellBluetoothPart(const QString& path)
{
    Step open = makeStep(Phase::Prepare, "bluetooth upgrade", [](FlashSession& session) {
        return tonewellCommand(session, "control upgrade begin", kControlBegin,
                               [](VXTonewellDevice& device) { return device.hidStartUpgradeControl(kBluetoothUnit); });
    });
    Step image =
        makeStep(Phase::Write, "bluetooth image", [path](FlashSession& session) { return streamImage(session, path); });
    image.cancellable = true;
    image.idleTimeoutMs = kStreamIdleMs;
    Step end = makeStep(Phase::Write, "machine end", [](FlashSession& session) {
        return tonewellCommand(session, "machine upgrade end", kMachineEnd,
                               [](VXTonewellDevice& device) { return device.hidEndUpgradeMachine(kMachineUnit); });
    });
    return {open, image, end};
}

} // namespace firmware
