#include "devices/webcam/WebcamFlasher.h"

#include "devices/core/ProductTable.h"
#include "devices/webcam/VXWSeriesDevice.h"

namespace firmware {

namespace {

using Meaning = Report8Family::Meaning;

// After the end, a device that says nothing for this long is taken as lost. The upgrade views
// wait without a limit; this keeps a silent device from holding the window open for ever.
constexpr std::int64_t kStatusWaitMs = 120000;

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
    family.begin = report8Command(&VXWSeriesDevice::writeToOTABegin);
    family.beginMustBeWritten = false; // the camera's answer to it is only logged
    family.pauseAfterBeginMs = 200;
    family.stream = VXWSeriesDevice::firmwareStream(deviceType);
    // The transfer is the first 80 % of the upgrade; the camera's own steps follow.
    family.transferShare = 80;
    family.pauseBeforeEndMs = 2000;
    family.end = report8Command(&VXWSeriesDevice::writeToOTAEnd);
    family.statuses = {
        {.command = 2,
         .status = 1,
         .meaning = Meaning::Progress,
         .percent = 85,
         .nextWaitMs = 0,
         .text = "data received",
         .notice = kReport8DataReceivedNotice},
        {.command = 2,
         .status = 3,
         .meaning = Meaning::Progress,
         .percent = 99,
         .nextWaitMs = kReport8EraseWaitMs,
         .text = "erasing flash",
         .notice = kReport8ErasingNotice},
        {.command = 1,
         .status = std::nullopt,
         .meaning = Meaning::Ignored,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "begin answered",
         .notice = nullptr},
        {.command = 3,
         .status = kReport8Accepted,
         .meaning = Meaning::Succeeded,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "success",
         .notice = nullptr},
        {.command = 3,
         .status = std::nullopt,
         .meaning = Meaning::Failed,
         .percent = -1,
         .nextWaitMs = 0,
         .text = "error in complete",
         .notice = nullptr},
    };
    if (endAnswerIgnored) {
        family.statuses.push_back({.command = 5,
                                   .status = std::nullopt,
                                   .meaning = Meaning::Ignored,
                                   .percent = -1,
                                   .nextWaitMs = 0,
                                   .text = "",
                                   .notice = nullptr});
    } else {
        family.statuses.push_back({.command = 5,
                                   .status = kReport8Accepted,
                                   .meaning = Meaning::Ignored,
                                   .percent = -1,
                                   .nextWaitMs = kReport8AfterVerificationWaitMs,
                                   .text = "data verification complete",
                                   .notice = kReport8VerifiedNotice});
        family.statuses.push_back({.command = 5,
                                   .status = std::nullopt,
                                   .meaning = Meaning::Failed,
                                   .percent = -1,
                                   .nextWaitMs = 0,
                                   .text = "error in receive complete",
                                   .notice = nullptr});
    }
    family.statusWaitMs = eraseNoticeExpected ? 5000 : kStatusWaitMs;
    return family;
}

} // namespace firmware
