#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace firmware {

// The Bluetooth part of a Tonewell speakerphone's upgrade, which follows the burn of its USB
// part (unit 1) and ends the whole upgrade; a speakerphone flasher appends these steps:
//
//   Prepare  "bluetooth upgrade": the upgrade of unit 2 opened, and its acceptance (9/0/1, 0x20)
//   Write    "bluetooth image": 50 ms, the report-10 stream on channel 2 (cancellable), with
//            0.15 s after each packet from 99 % on
//   Write    "control upgrade end": 50 ms, unit 2's upgrade closed and its acceptance (9/0/4)
//   Write    "machine end": upgrade mode off; its acceptance (9/0/5, 0x20) is the success
// Progress: the image step's share of the bar is its second half (kTonewellBluetoothShare): the
// image's percentage p shows as 50 + p / 2 after the USB part's half.
std::vector<Step> tonewellBluetoothPart(const QString& path);

// The halves of a Tonewell speakerphone's bar (Step::weight): the USB part's burn, then the
// Bluetooth image.
inline constexpr double kTonewellUsbShare = 50;
inline constexpr double kTonewellBluetoothShare = 50;

// The whole upgrade of a Tonewell speakerphone of `deviceType`: the kernel image into its USB
// chip through the ZLB boot loader, then the Bluetooth image (tonewellBluetoothPart()).
//
//   Check    "images": both files are there and not empty
//   Detach   "machine upgrade": upgrade mode on (unit 0) and its acceptance (9/0/0, 0x20); the
//            device leaves the bus after it
//   Attach   "back": the same device returns (at its location, or elsewhere with its serial
//            number), under either product id of its model, within 60 s
//   Prepare  "zlb interface": the boot loader's interface (usage page 0x84, usage 0x84) of that
//            same USB device (its location and serial number), opened; 1 s; the upgrade of unit 1
//            opened and accepted (9/0/1); the link rate set to 1000000 and answered (6/4/0,
//            whatever its status)
//   Write    "zlb burn": the kernel image burned on a thread of its own, within the boot loader
//            library's own bounds (no silence limit of ours); a stop of the run (the device
//            removed) aborts it, and the step returns only after the burn has left the boot
//            loader library; then unit 1's upgrade closed and accepted (9/0/4)
// Progress: the burn's percentage p shows as p / 2 (kTonewellUsbShare), the Bluetooth image's as
// 50 + p / 2.
// On the repair path (`repair`: the device is stuck in its boot loader, the product row says so)
// there is no machine upgrade and no return to wait for: the interface is opened at once, and any
// removal fails the run.
Flasher tonewellSpeakerphoneFlasher(std::uint64_t deviceType, const QString& kernelPath, const QString& bluetoothPath,
                                    bool repair);

} // namespace firmware
