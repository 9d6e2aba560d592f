#include "devices/tonewell/TonewellSpeakerphoneFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/tonewell/TonewellAdapterFlasher.h"
#include "devices/tonewell/TonewellUnits.h"
#include "devices/tonewell/VXTonewellDevice.h"
#include "devices/tonewell/zlb/ListenUpgradeControl.h"
#include "devices/tonewell/zlb/ZlbPlatformServices.h"
#include "devices/update/FlashSession.h"
#include "devices/update/ImageCheck.h"
#include "devices/update/StepSupport.h"
#include "foundation/log/VXLogger.h"
#include "platform/hid/RawHidAccess.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace firmware {

namespace {

using tonewell::kBluetoothUnit;
using tonewell::kUsbUnit;
using tonewell::kWholeDeviceUnit;
constexpr std::int64_t kBeforeStreamMs = 50;

} // namespace

std::vector<Step> tonewellBluetoothPart(const QString& path)
{
    Step open = makeStep(Phase::Prepare, "bluetooth upgrade", [](FlashSession& session) {
        return tonewellCommand(session, "control upgrade begin", tonewell::UpgradeControlStart,
                               [](VXTonewellDevice& device) { return device.hidStartUpgradeControl(kBluetoothUnit); });
    });
    const std::vector<Step> image = tonewellImageSteps("bluetooth image", path,
                                                       {.unit = kBluetoothUnit,
                                                        .pauseBeforeMs = kBeforeStreamMs,
                                                        .transfer = &VXTonewellDevice::streamFile,
                                                        .endName = "control upgrade end"},
                                                       kTonewellBluetoothShare);
    Step end = makeStep(Phase::Write, "machine end", [](FlashSession& session) {
        return tonewellCommand(session, "machine upgrade end", tonewell::UpgradeMachineEnd,
                               [](VXTonewellDevice& device) { return device.hidEndUpgradeMachine(kWholeDeviceUnit); });
    });
    // The device leaves its upgrade mode by restarting, as soon as it has answered: its removal may be
    // heard before the step has taken the answer, which still counts.
    end.deviceMayLeave = true;
    std::vector<Step> steps = {open};
    steps.insert(steps.end(), image.begin(), image.end());
    steps.push_back(end);
    return steps;
}

} // namespace firmware

// ---- the whole speakerphone upgrade

namespace firmware {

namespace {

// The burn's link rate, set on the Bluetooth unit.
constexpr std::int32_t kBurnLinkRate = 1000000;
constexpr std::uint16_t kBootLoaderUsagePage = 0x84;
constexpr std::uint16_t kBootLoaderUsage = 0x84;
// The speakerphone re-enumerates once it has accepted the machine upgrade: it is back within
// seconds. The upgrade window waits for it without a limit; one that never returns must not hold
// the window open for ever.
constexpr std::int64_t kReturnWaitMs = 60000;
constexpr std::int64_t kBeforeUsbUpgradeMs = 1000;
// The link rate is answered at once, as every upgrade command is (kTonewellAnswerWaitMs).
constexpr std::int64_t kLinkRateWaitMs = kTonewellAnswerWaitMs;

std::shared_ptr<VXTonewellDevice> speakerphoneOf(FlashSession& session)
{
    return std::dynamic_pointer_cast<VXTonewellDevice>(session.device());
}

// Both product ids of the speakerphone's model: the normal one and the one it has while stuck in
// its boot loader (the rows of the same model on the Tonewell record).
std::vector<std::pair<std::uint16_t, std::uint16_t>> modelProducts(std::uint64_t deviceType)
{
    const devices::ProductRow& own = devices::productRow(deviceType);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> products;
    for (const devices::ProductRow& row : devices::productTable()) {
        if (row.recordClass == nullptr || own.recordClass == nullptr || own.detailName == nullptr ||
            row.detailName == nullptr)
            continue;
        if (std::strcmp(row.recordClass, own.recordClass) != 0 || std::strcmp(row.detailName, own.detailName) != 0)
            continue;
        for (const devices::ProductId& id : row.hid)
            products.emplace_back(static_cast<std::uint16_t>(devices::kVoctaVendorId), id.id);
    }
    return products;
}

// Hears the burn on its own thread and wakes the step.
class BurnWatch final : public ListenUpgradeControlDelegate {
public:
    explicit BurnWatch(std::function<void()> wake) : wake_(std::move(wake)) {}
    void listenUpgradeControlUpdateComplete(ListenUpgradeControl&, bool success) override
    {
        succeeded.store(success);
        ended.store(true);
        wake_();
    }
    void listenUpgradeControlUpgradeProgress(ListenUpgradeControl&, int percentage) override
    {
        percent.store(percentage);
        wake_();
    }
    std::atomic_bool ended{false};
    std::atomic_bool succeeded{false};
    std::atomic_int percent{-1};

private:
    std::function<void()> wake_;
};

// The boot loader's interface of the device being flashed (not of another unit of the model
// plugged in beside it), opened; nullptr when it has none.
platform::RawHidHandleRef openBootLoader(FlashSession& session, const VXUSBDevice& device)
{
    const std::shared_ptr<platform::RawHidAccess> access = session.rawHid();
    if (!access) return nullptr;
    for (const platform::HidDeviceInfo& info : access->interfaces(device.vendor_id(), device.product_id())) {
        if (info.usagePage != kBootLoaderUsagePage || info.usage != kBootLoaderUsage) continue;
        if (info.locationId != device.locationID()) continue;
        if (!info.serialNumber.isEmpty() && !device.serial_number().isEmpty() &&
            info.serialNumber != device.serial_number())
            continue;
        return access->open(info.path);
    }
    return nullptr;
}

StepResult openUsbPart(FlashSession& session, platform::RawHidHandleRef& handle)
{
    auto device = speakerphoneOf(session);
    if (!device) return StepResult::failed(QStringLiteral("not a Tonewell device"));
    handle = openBootLoader(session, *device);
    if (!handle) {
        VX_LOG_ERROR("pid:%04x, not found hid handler", device->product_id());
        return StepResult::failed(QStringLiteral("the speakerphone has no boot loader interface to burn through"));
    }
    if (StepResult paused = session.pause(kBeforeUsbUpgradeMs); !paused.ok()) return paused;
    VX_LOG_INFO("pid:%04x, begin upgrade usb", device->product_id());
    if (StepResult opened = tonewellCommand(
            session, "control upgrade begin", tonewell::UpgradeControlStart,
            [](VXTonewellDevice& speakerphone) { return speakerphone.hidStartUpgradeControl(kUsbUnit); });
        !opened.ok())
        return opened;
    if (device->hidSetBaudRate(kBurnLinkRate, kBluetoothUnit) != 0)
        return StepResult::failed(QStringLiteral("set baud rate: not written"));
    // The burn starts on the answer whatever its status: the boot loader copes with the old rate.
    devices::DeviceValue answer;
    if (StepResult heard = session.waitForReply(tonewell::BaudRate, kLinkRateWaitMs, &answer); !heard.ok())
        return heard.within(QStringLiteral("set baud rate: "));
    return StepResult::done();
}

StepResult burnUsbPart(FlashSession& session, const QString& kernelPath, platform::RawHidHandleRef& handle)
{
    auto watch = std::make_shared<BurnWatch>(session.waker());
    std::shared_ptr<ListenUpgradeControl> control =
        ListenUpgradeControl::initFile(kernelPath.toStdString(), zlb::ZlbPlatformServices::create());
    control->setDelegate(watch);
    // Kept to ask afterwards whether the boot loader's interface has gone.
    const platform::RawHidHandleRef node = handle;
    control->initZLBHandle(std::exchange(handle, nullptr));
    std::thread burn([control] { control->updateAiIcProcess(); });

    int shown = -1;
    StepResult waited = StepResult::done();
    for (;;) {
        waited = session.waitUntil([&] { return watch->ended.load() || watch->percent.load() != shown; }, 0);
        if (!waited.ok()) break;
        if (const int percent = watch->percent.load(); percent != shown) {
            shown = percent;
            session.stepProgress(percent);
        }
        if (watch->ended.load()) break;
    }
    if (!waited.ok()) {
        // The run stops (the device left, a time-out): the burn gives up at its next exchange.
        control->upgradeStop();
    }
    // Only once the burn has left the library may anything else touch its handle.
    burn.join();
    if (!waited.ok()) return waited;
    if (!watch->succeeded.load()) {
        // Why, as the burn saw it: the interface gone, the boot loader silent, or its refusal.
        const QString failed = QStringLiteral("the ZLB burn of the kernel image failed");
        if (node && node->isGone())
            return StepResult::failed(failed + QStringLiteral(": the boot loader's interface has gone"),
                                      FailureCause::Removed);
        switch (control->lastEnd()) {
            case ListenUpgradeControl::BurnEnd::Silent:
                return StepResult::failed(failed + QStringLiteral(": the boot loader did not answer"),
                                          FailureCause::NoAnswer);
            case ListenUpgradeControl::BurnEnd::Refused:
                return StepResult::failed(failed + QStringLiteral(": the boot loader refused it"),
                                          FailureCause::Refused);
            case ListenUpgradeControl::BurnEnd::NotStarted:
            case ListenUpgradeControl::BurnEnd::Succeeded:
                break;
        }
        return StepResult::failed(failed);
    }
    return tonewellCommand(session, "control upgrade end", tonewell::UpgradeControlEnd,
                           [](VXTonewellDevice& speakerphone) { return speakerphone.hidEndUpgradeControl(kUsbUnit); });
}

} // namespace

Flasher tonewellSpeakerphoneFlasher(std::uint64_t deviceType, const QString& kernelPath, const QString& bluetoothPath,
                                    bool repair)
{
    Flasher flasher;
    flasher.name = QStringLiteral("Tonewell speakerphone");
    flasher.sameDevice.products = modelProducts(deviceType);
    // The interface opened by one step and burned through by the next.
    auto handle = std::make_shared<platform::RawHidHandleRef>();

    Step check = makeStep(Phase::Check, "images", [kernelPath, bluetoothPath](FlashSession&) {
        if (StepResult kernel = checkImage(kernelPath, {}); !kernel.ok()) return kernel;
        return checkImage(bluetoothPath, {});
    });
    Step machine = makeStep(Phase::Detach, "machine upgrade", [](FlashSession& session) {
        return tonewellCommand(
            session, "machine upgrade begin", tonewell::UpgradeMachineStart,
            [](VXTonewellDevice& device) { return device.hidStartUpgradeMachine(kWholeDeviceUnit); });
    });
    machine.deviceMayLeave = true;
    Step back =
        makeStep(Phase::Attach, "back", [](FlashSession& session) { return session.waitForDevice(kReturnWaitMs); });
    back.deviceMayLeave = true;
    Step open = makeStep(Phase::Prepare, "zlb interface",
                         [handle](FlashSession& session) { return openUsbPart(session, *handle); });
    Step burn = makeStep(Phase::Write, "zlb burn", [kernelPath, handle](FlashSession& session) {
        return burnUsbPart(session, kernelPath, *handle);
    });
    // No silence limit of ours: the boot loader library bounds every exchange itself (each report
    // read 1 s, each command's attempt its own time-out, 10 attempts) and always ends with a
    // result, while a working boot loader may stay silent longer than any fixed limit short of
    // that: before the first block it erases 7 MiB, up to 10 attempts of 28 s (each about 1 s more
    // while the last report read waits), then up to 10 flash begins and 10 tries of the first
    // block; on a large image a percent of progress spans up to 18 blocks of 10 tries each. A
    // device that leaves stops the run, and the burn gives up at its next report.
    burn.idleTimeoutMs = 0;
    burn.weight = kTonewellUsbShare;

    flasher.steps = {check};
    if (!repair) {
        flasher.steps.push_back(machine);
        flasher.steps.push_back(back);
    }
    flasher.steps.push_back(open);
    flasher.steps.push_back(burn);
    for (Step& step : tonewellBluetoothPart(bluetoothPath)) flasher.steps.push_back(std::move(step));
    return flasher;
}

} // namespace firmware
