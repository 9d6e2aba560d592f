#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace firmware {

// The Bluetooth-chip part of an upgrade: the chip SDK's bridge writes an image into the audio
// chip inside the device, and tells how it goes in notifications of the default notification
// centre ("updateBTProgress" with "progress", "deviceReboot", "deviceUpdateSuccess",
// "deviceUpdateFail" with "code" and "text"), posted on its own thread.
//
//   Write   "chip transfer": the bridge starts on the unit as it is now (its product and vendor
//           ids and serial number: after a USB part that may be its upgrade identity); the
//           transfer's progress moves the bar; "deviceUpdateFail" ends the run; "deviceReboot"
//           ends the step. Nothing from the bridge within kFirstReportLimitMs of its start, or
//           within kSilenceLimitMs of its last word, fails the run.
//   Attach  "chip restart": the device may leave now. "deviceUpdateSuccess" ends the upgrade
//           well; with `successOnReturn` so does the same unit's return (the engine's same-device
//           rule: another unit of the model is not it). Neither within kRebootLimitMs fails.
// A "deviceUpdateSuccess" before "deviceReboot" counts for nothing. Until "deviceReboot" the
// device must stay: its removal fails the run.
//
// Progress: the transfer's percentage within the transfer's share of the run (`share`, percent;
// the whole bar for an upgrade of the chip alone), never more than 99 until the end.
struct BluetoothChipPhase {
    QString imagePath;
    double share = 100;
    bool successOnReturn = false;
    // Starts the bridge on the unit; stops it (after a failure of this part).
    std::function<void(std::uint16_t productId, std::uint16_t vendorId, const QString& path, const QString& serial)>
        start;
    std::function<void()> stop;
};

std::vector<Step> bluetoothChipSteps(const BluetoothChipPhase& phase);

inline constexpr std::int64_t kChipFirstReportLimitMs = 60000;
inline constexpr std::int64_t kChipSilenceLimitMs = 120000;
inline constexpr std::int64_t kChipRebootLimitMs = 70000;

// The bridge's notifications (the bridge sits above this layer: its names are repeated here).
inline constexpr char kChipProgressNotification[] = "updateBTProgress";
inline constexpr char kChipRebootNotification[] = "deviceReboot";
inline constexpr char kChipSuccessNotification[] = "deviceUpdateSuccess";
inline constexpr char kChipFailNotification[] = "deviceUpdateFail";
// What the failure came from, in the fail notification's "cause": "timeout", "removed", "refused" or "".
FailureCause chipFailureCause(const QString& cause);

} // namespace firmware
