#pragma once

#include "devices/core/DeviceEvents.h"
#include "devices/report/FirmwareStream.h"
#include "devices/update/Flasher.h"
#include "devices/update/ImageCheck.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class VXHIDDevice;

namespace firmware {

// The upgrade exchange of the HID families that stream their file in report-8 packets (webcams,
// headsets, audio adapters, the control button): begin, the file, end, then the device's status
// reports until one of them says how it went. The families differ only in data, so each is one
// Report8Family value kept by its family (webcam/WebcamFlasher.h, headset/HeadsetFlasher.h,
// dongle/DongleFlasher.h, control/ControlButtonFlasher.h) and one function builds every flasher:
//
//   Check    the file is there and fits (ImageRequirements)
//   Prepare  "begin": the begin command; where the family restarts into its upgrade mode, the same
//            device back and the begin again; the begin's acknowledgement where the family waits
//            for one; the family's pause
//   Write    "stream file": the file, cancellable, with the family's progress
//   Write    "end": the family's pause, the end command
//   Write    "finish": the device's status reports (upgrade group, bytes 1, 2 and 7) by the
//            family's table: progress, notices for the user, success, failure, and the wait for
//            the next report
//   Cleanup  "release": the record's upgrading mark cleared, for families that keep one
//
// The device's reports and removals come through the engine: a removal during any of it is a
// failure, except the restart the family announces.
struct Report8Family {
    // How one status report of the device is read: the upgrade command in byte 2 and, where it
    // matters, the status in byte 7.
    enum class Meaning : std::uint8_t { Progress, Succeeded, Failed, Ignored };
    struct Status {
        std::uint8_t command = 0;
        std::optional<std::uint8_t> status; // nullopt: any status
        Meaning meaning = Meaning::Ignored;
        int percent = -1;            // Progress: the percent the run shows
        std::int64_t nextWaitMs = 0; // > 0: from this report, the next must come within this (replaces the wait before)
        const char* text = "";       // for the log and the failure's context
        const char* notice = nullptr; // the localisation key the run tells its view (a toast)
    };

    QString name;
    ImageRequirements image;

    // The begin command (0 when written).
    std::function<int(VXHIDDevice& device)> begin;
    // Families whose record keeps an upgrading mark (the headset's): set
    // before the begin, cleared when the run ends, however it ends.
    std::function<void(VXHIDDevice& device, bool upgrading)> markUpgrading;
    // A failed begin write ends the run; families that do not look at it set false.
    bool beginMustBeWritten = true;
    // The device restarts into its upgrade mode after the begin, and the begin is sent again, this
    // long after it came back (0: it does not restart).
    bool restartsAfterBegin = false;
    std::int64_t beginAgainAfterMs = 0;
    std::int64_t restartTimeoutMs = 30000; // the run shows the end of restartShare once the device is back
    // The begin's acknowledgement (upgrade group, command 1): waited for when set; a status other
    // than `beginAccepted` (nullopt: any) is ignored and the wait goes on.
    bool waitForBeginReply = false;
    std::optional<std::uint8_t> beginAccepted;
    std::int64_t beginReplyTimeoutMs = 10000;
    std::int64_t pauseAfterBeginMs = 0;

    // The file: the report-8 stream shape, or the family's own stream (Intel HEX records).
    report::FirmwareStreamShape stream;
    std::function<report::FirmwareStreamResult(VXHIDDevice& device, const QString& path,
                                               const report::FirmwareStreamControl& control)>
        customStream;
    std::int64_t streamIdleTimeoutMs = 5000;
    // The shares of the run's bar (Step::weight): the restart's (the begin step's; the bar shows
    // its end once the device is back) and the transfer's after it. The transfer's percentage p
    // shows as restartShare + p x transferShare / 100 in whole percent, cut at 100: a share that
    // runs past the end of the bar reaches 100 before the transfer ends.
    double restartShare = 0;
    double transferShare = 100;

    std::int64_t pauseBeforeEndMs = 0;
    std::function<int(VXHIDDevice& device, const QString& path)> end;
    // The end command's result is looked at only by families that say so.
    bool endMustBeWritten = false;

    // Status reports after the end, in table order (the first row that matches decides); none:
    // the run ends with the end command.
    std::vector<Status> statuses;
    // The wait for the first status report after the end, and after each report that does not
    // set its own.
    std::int64_t statusWaitMs = 120000;
};

// The flasher of `family` for the file at `path`.
Flasher report8Flasher(const Report8Family& family, const QString& path);

// What a family's value is made of.
//
// A family command of the record's class; a record of another class writes nothing (-1).
template <class Record>
std::function<int(VXHIDDevice&)> report8Command(int (Record::*send)())
{
    return [send](VXHIDDevice& device) {
        auto* record = dynamic_cast<Record*>(&device);
        return record ? (record->*send)() : -1;
    };
}
template <class Record>
std::function<int(VXHIDDevice&, const QString&)> report8Command(int (Record::*send)(const QString&))
{
    return [send](VXHIDDevice& device, const QString& path) {
        auto* record = dynamic_cast<Record*>(&device);
        return record ? (record->*send)(path) : -1;
    };
}
// True when `result` is the end of a run whose begin could not be written at all (the device
// took nothing; some views tell the user to plug it in again), not one the device left unanswered.
bool report8BeginNotWritten(const UpdateResult& result);

// The status a device sends when it accepts a command of the exchange.
inline constexpr std::uint8_t kReport8Accepted = 0x20;
// What the devices' progress reports tell the user (localisation keys of the notices).
inline constexpr char kReport8DataReceivedNotice[] = "DataReceived";
inline constexpr char kReport8ErasingNotice[] = "ErasingFlash";
inline constexpr char kReport8VerifiedNotice[] = "DataVerificationComplete";
// Erasing the flash may take this long; the device says when it has started (the webcams).
inline constexpr std::int64_t kReport8EraseWaitMs = 120000;
// The headsets', audio adapters' and control button's own work after the end (checking the image,
// erasing, writing it), during which they may send no status report at all: their windows tell the
// user the whole upgrade takes about 6 (headsets) or 7 (adapters) minutes, nearly all of it after
// the file has gone out, and their makers' client waits for the result without a limit. A device
// silent for the longest of those announcements and three minutes more has stopped. It bounds the
// wait from the end of the file to the first status report and the wait after "erasing flash".
inline constexpr std::int64_t kReport8LongestAnnouncedUpgradeMs = 7 * 60 * 1000;
inline constexpr std::int64_t kReport8DeviceWorkWaitMs = kReport8LongestAnnouncedUpgradeMs + 3 * 60 * 1000;
// The camera's "verification complete" (command 5, status 0x20) ends the erase's wait: from it, the
// result has this long, the silence any status report is allowed.
inline constexpr std::int64_t kReport8AfterVerificationWaitMs = 120000;
// The final reports of the headsets, adapters and control button: the result of command 3, after
// notices that may be followed by kReport8DeviceWorkWaitMs of silence.
std::vector<Report8Family::Status> report8ResultStatuses();

} // namespace firmware
