#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <vector>

namespace firmware {

// The Bluetooth part of a Tonewell speakerphone's upgrade, which follows the burn of its USB
// part (unit 1) and ends the whole upgrade; a speakerphone flasher appends these steps:
//
//   Prepare  "bluetooth upgrade": the upgrade of unit 2 opened, and its acceptance (9/0/1, 0x20)
//   Write    "bluetooth image": 50 ms, the report-10 stream on channel 2 (cancellable), with
//            0.15 s after each packet from 99 % on, 50 ms, unit 2's upgrade closed and its
//            acceptance (9/0/4)
//   Write    "machine end": upgrade mode off; its acceptance (9/0/5, 0x20) is the success
// Progress: the image's percentage p shows as 50 + p / 2.
std::vector<Step> tonewellBluetoothPart(const QString& path);

} // namespace firmware
