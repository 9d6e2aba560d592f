#include "firmware/flashers/Report8Families.h"

#include "devices/control/VXUSBControllerDevice.h"
#include "devices/core/ProductTable.h"
#include "devices/dongle/VXNDongleDevice.h"
#include "devices/headset/OneFileStream.h"
#include "devices/headset/VXESHeadsDevice.h"
#include "devices/webcam/VXWSeriesDevice.h"

#include <cstring>

namespace firmware {

namespace {

using Meaning = Report8Family::Meaning;
using Status = Report8Family::Status;

constexpr std::uint8_t kAccepted = 0x20;
// Erasing the flash may take this long; the camera says when it has started.
constexpr std::int64_t kEraseWaitMs = 120000;
// After the end, a device that says nothing for this long is taken as lost. The upgrade views
// wait without a limit; this keeps a silent device from holding the window open for ever.
constexpr std::int64_t kStatusWaitMs = 120000;

// A family command of the record's class; a record of another class writes nothing.
template <class Record>
std::function<int(VXHIDDevice&)> command(int (Record::*send)())
{
    return [send](VXHIDDevice& device) {
        auto* record = dynamic_cast<Record*>(&device);
        return record ? (record->*send)() : -1;
    };
}
template <class Record>
std::function<int(VXHIDDevice&, const QString&)> command(int (Record::*send)(const QString&))
{
    return [send](VXHIDDevice& device, const QString& path) {
        auto* record = dynamic_cast<Record*>(&device);
        return record ? (record->*send)(path) : -1;
    };
}

// The final reports of the headsets, adapters and control button: the result of command 3.
std::vector<Status> resultStatuses()
{
    return {
        {.command = 2,
         .status = 1,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "data received"},
        {.command = 2,
         .status = 3,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = kEraseWaitMs,
         .text = "erasing flash"},
        {.command = 3,
         .status = kAccepted,
         .meaning = Meaning::Succeeded,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "success"},
        {.command = 3,
         .status = std::nullopt,
         .meaning = Meaning::Failed,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "the device refused the firmware"},
    };
}

} // namespace

Report8Family webcamFamily(std::uint64_t deviceType)
{
    const devices::ProductRow& product = devices::productRow(deviceType);
    // Two models check the whole image after the transfer and do not answer its end the same way.
    const bool endAnswerIgnored = product.has(devices::ProductFlag::kEndReplyIgnored);
    // One model says within 5 s of the last packet that it erases its flash, or has failed.
    const bool eraseNoticeExpected = product.has(devices::ProductFlag::kEraseNoticeWait);

    Report8Family family;
    family.name = QStringLiteral("camera");
    family.begin = command(&VXWSeriesDevice::writeToOTABegin);
    family.beginMustBeWritten = false; // the camera's answer to it is only logged
    family.pauseAfterBeginMs = 200;
    family.stream = VXWSeriesDevice::firmwareStream(deviceType);
    // The transfer is the first 80 % of the upgrade; the camera's own steps follow.
    family.progressScale = 0.8f;
    family.transferProgressTo = devices::DeviceAudience::PageDelegate;
    family.pauseBeforeEndMs = 2000;
    family.end = command(&VXWSeriesDevice::writeToOTAEnd);
    family.statuses = {
        {.command = 2,
         .status = 1,
         .meaning = Meaning::Progress,
         .percent = 85,
         .nextWaitMs = 0,
         .text = "data received"},
        {.command = 2,
         .status = 3,
         .meaning = Meaning::Progress,
         .percent = 99,
         .nextWaitMs = kEraseWaitMs,
         .text = "erasing flash"},
        {.command = 1,
         .status = std::nullopt,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "begin answered"},
        {.command = 3,
         .status = kAccepted,
         .meaning = Meaning::Succeeded,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "success"},
        {.command = 3,
         .status = std::nullopt,
         .meaning = Meaning::Failed,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "error in complete"},
    };
    if (endAnswerIgnored) {
        family.statuses.push_back({.command = 5,
                                   .status = std::nullopt,
                                   .meaning = Meaning::Ignored,
                                   .percent = -1,
                                   .nextWaitMs = 0,
                                   .text = ""});
    } else {
        family.statuses.push_back({.command = 5,
                                   .status = kAccepted,
                                   .meaning = Meaning::Ignored,
                                   .percent = -1,
                                   .nextWaitMs = 0,
                                   .text = "data verification complete"});
        family.statuses.push_back({.command = 5,
                                   .status = std::nullopt,
                                   .meaning = Meaning::Failed,
                                   .percent = -1,
                                   .nextWaitMs = 0,
                                   .text = "error in receive complete"});
    }
    family.statusWaitMs = eraseNoticeExpected ? 5000 : kStatusWaitMs;
    return family;
}

// The headsets and adapters: begin, the one-file stream, 2 s, end, the result of command 3.
template <class Record>
Report8Family oneFileFamily(const char* name, int (Record::*begin)(), int (Record::*end)(const QString&))
{
    Report8Family family;
    family.name = QString::fromLatin1(name);
    family.begin = command(begin);
    family.stream = oneFileStreamShape();
    family.transferProgressTo = devices::DeviceAudience::PageDelegate;
    family.pauseBeforeEndMs = 2000;
    family.end = command(end);
    family.statuses = resultStatuses();
    return family;
}

Report8Family headsetFamily()
{
    Report8Family family = oneFileFamily<VXESHeadsDevice>(
        "headset", static_cast<int (VXESHeadsDevice::*)()>(&VXESHeadsDevice::writeToUpgradeBegin),
        &VXESHeadsDevice::writeToUpgradeEnd);
    // The headset answers the begin; anything but "accepted" leaves it to answer again.
    family.waitForBeginReply = true;
    family.beginAccepted = kAccepted;
    return family;
}

Report8Family dongleFamily()
{
    Report8Family family = oneFileFamily<VXNDongleDevice>("adapter", &VXNDongleDevice::writeToUpgradeBegin,
                                                          &VXNDongleDevice::writeToUpgradeEnd);
    family.pauseAfterBeginMs = 50;
    return family;
}

Report8Family controlButtonFamily()
{
    Report8Family family;
    family.name = QStringLiteral("control button");
    family.begin = command(&VXUSBControllerDevice::writeToUpgradeBegin);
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
    // The restart is the first tenth of the upgrade.
    family.progressOffset = 10;
    family.transferProgressTo = devices::DeviceAudience::UpgradeView;
    family.end = command(&VXUSBControllerDevice::writeToUpgradeEnd);
    family.statuses = resultStatuses();
    // The button answers the end itself with the result.
    family.statuses.push_back({.command = 5,
                               .status = kAccepted,
                               .meaning = Meaning::Succeeded,
                               .percent = -1,
                               .nextWaitMs = 0,
                               .text = "success"});
    family.statuses.push_back({.command = 5,
                               .status = std::nullopt,
                               .meaning = Meaning::Failed,
                               .percent = -1,
                               .nextWaitMs = 0,
                               .text = "the device refused the firmware"});
    return family;
}

std::optional<Report8Family> report8FamilyFor(const VXUSBDevice& device)
{
    const char* view = devices::productRow(device.deviceType()).upgradeView;
    if (std::strcmp(view, "VXCameraUpgradeView") == 0) return webcamFamily(device.deviceType());
    if (std::strcmp(view, "VXHeadSetsUpgradeView") == 0) return headsetFamily();
    if (std::strcmp(view, "VXDongleUpgradeView") == 0) return dongleFamily();
    if (std::strcmp(view, "VXUSBControlUpgradeView") == 0) return controlButtonFamily();
    return std::nullopt;
}

} // namespace firmware
