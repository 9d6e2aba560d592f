#include "devices/tonewell/TonewellSpeakerphoneFlasher.h"

#include "devices/tonewell/TonewellAdapterFlasher.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/update/FlashSession.h"
#include "devices/update/StepSupport.h"

namespace firmware {

namespace {

constexpr std::uint8_t kBluetoothUnit = 2;
constexpr std::uint8_t kMachineUnit = 0;
constexpr std::int64_t kBeforeStreamMs = 50;
constexpr std::int64_t kStreamIdleMs = 5000;

} // namespace

std::vector<Step> tonewellBluetoothPart(const QString& path)
{
    Step open = makeStep(Phase::Prepare, "bluetooth upgrade", [](FlashSession& session) {
        return tonewellCommand(session, "control upgrade begin", tonewell::UpgradeControlStart,
                               [](VXTonewellDevice& device) { return device.hidStartUpgradeControl(kBluetoothUnit); });
    });
    Step image = makeStep(Phase::Write, "bluetooth image", [path](FlashSession& session) {
        return tonewellImage(session, path,
                             {.unit = kBluetoothUnit,
                              .pauseBeforeMs = kBeforeStreamMs,
                              .transfer = &VXTonewellDevice::streamFile,
                              .shown = [](int percent) { return 50 + percent / 2; },
                              .endName = "control upgrade end"});
    });
    image.cancellable = true;
    image.idleTimeoutMs = kStreamIdleMs;
    Step end = makeStep(Phase::Write, "machine end", [](FlashSession& session) {
        return tonewellCommand(session, "machine upgrade end", tonewell::UpgradeMachineEnd,
                               [](VXTonewellDevice& device) { return device.hidEndUpgradeMachine(kMachineUnit); });
    });
    return {open, image, end};
}

} // namespace firmware
