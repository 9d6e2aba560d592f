#pragma once

#include "devices/update/UpdateResult.h"
#include "firmware/download/VXFirmwareDownload.h"

#include <QString>

class VXUSBDevice;
class VXUpgradeView;

// The texts the family upgrade windows show of their device, each from localisation keys looked
// up when called.
namespace pages {

inline constexpr char kVersionUpgradeKey[] = "VersionUpgrade";
inline constexpr char kSoftwareVersionKey[] = "SoftwareVersion";
inline constexpr char kUpgradeTimeKey[] = "The upgrade takes about %d minutes";

// "W310 Firmware update": the device's type name (its model's short name while it has none) and
// the text of "VersionUpgrade".
QString upgradeTitle(const VXUSBDevice& device);
// "Firmware version V1.0.2": the text of "SoftwareVersion" and the device's version.
QString upgradeVersion(const VXUSBDevice& device);
// What went wrong in an upgrade, as the user is told it: one sentence per kind in the failure
// alert, the technical reason in the log only.
enum class UpgradeFailure {
    Unexplained,  // the alert says only that the upgrade failed
    Download,     // the firmware could not be brought
    ImageDamaged, // the file arrived but is not the one expected (its checksum differs)
    DeviceGone,   // the device was not found, or left during the upgrade
    ImageMismatch,
    Rejected, // the device did not take the image
    NoAnswer, // the device did not answer in time
    Cancelled,
    NotAvailable, // the installation lacks what the upgrade needs
};

// The kind of a run's failure: a cancellation, else the cause the run carries (the device's, its
// library's or its tool's own word: a time-out, a removal, a refusal; what the installation lacks;
// a failure nothing explains, told as the plain failure), else what its message tells (the engine's
// and the flash session's own texts for a removed device or a missed answer), else, for a failure
// whose cause is stated nowhere, the phase it failed in.
UpgradeFailure failureOf(const firmware::UpdateResult& result);
// The kind of a failed download: a file that arrived with another checksum is damaged (fetched
// anew on the next try), anything else could not be brought.
UpgradeFailure failureOf(const VXFirmwareDownload::Result& failure);
// The localisation key of the sentence for `kind`; nullptr for Unexplained.
const char* failureSentenceKey(UpgradeFailure kind);

// Two lines: how many minutes the upgrade takes about, then "WaitUpgradeFinishedTips".
QString upgradeTimeTips(int minutes);
// The window's title and version line from its device (upgradeTitle(), upgradeVersion()).
void showDeviceTexts(VXUpgradeView& view, const VXUSBDevice& device);

} // namespace pages
