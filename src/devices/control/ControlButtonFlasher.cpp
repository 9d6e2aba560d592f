#include "devices/control/ControlButtonFlasher.h"

#include "devices/control/VXUSBControllerDevice.h"

namespace firmware {

namespace {

using Meaning = Report8Family::Meaning;

} // namespace

Report8Family controlButtonFamily()
{
    Report8Family family;
    family.name = QStringLiteral("control button");
    family.begin = report8Command(&VXUSBControllerDevice::writeToUpgradeBegin);
    family.beginMustBeWritten = false;
    // The button restarts into its upgrade mode and takes the begin again once it is back.
    family.restartsAfterBegin = true;
    family.beginAgainAfterMs = VXUSBControllerDevice::kBeginAgainDelayMs;
    family.waitForBeginReply = true; // any status starts the file
    family.customStream = [](VXHIDDevice& device, const QString& path, const report::FirmwareStreamControl& control) {
        auto* button = dynamic_cast<VXUSBControllerDevice*>(&device);
        if (!button)
            return report::FirmwareStreamResult{.result = -1,
                                                .packets = 0,
                                                .total = 0,
                                                .stopped = false,
                                                .error = QStringLiteral("not a control button")};
        return button->streamUpgradeFile(path, control);
    };
    // The restart is the first tenth of the upgrade; the transfer's percentage follows on from
    // it, so the bar reaches 100 before the last records are sent.
    family.restartShare = 10;
    family.transferShare = 100;
    family.end = report8Command(&VXUSBControllerDevice::writeToUpgradeEnd);
    family.statuses = report8ResultStatuses();
    family.statusWaitMs = kReport8DeviceWorkWaitMs;
    // The button's window tells nothing of its progress reports.
    for (Report8Family::Status& status : family.statuses) status.notice = nullptr;
    // The button answers the end itself with the result.
    family.statuses.push_back({.command = 5,
                               .status = kReport8Accepted,
                               .meaning = Meaning::Succeeded,
                               .percent = -1,
                               .nextWaitMs = 0,
                               .text = "success",
                               .notice = nullptr});
    family.statuses.push_back({.command = 5,
                               .status = std::nullopt,
                               .meaning = Meaning::Failed,
                               .percent = -1,
                               .nextWaitMs = 0,
                               .text = "the device refused the firmware",
                               .notice = nullptr});
    return family;
}

} // namespace firmware
