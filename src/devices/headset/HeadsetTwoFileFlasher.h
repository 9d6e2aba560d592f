#pragma once

#include "devices/update/Flasher.h"
#include "devices/update/ImageCheck.h"

#include <QString>

namespace firmware {

// The three-image upgrade of the ES25 headsets: the root image and the Bluetooth image,
// announced together (the two-file information packet and the Bluetooth image's 4-KB tables)
// and then streamed one after the other, then the kernel image with a start of its own. Each
// step waits for the headset's answer to the one before.
//
//   Check    the three files are there and fit (the root image holds at least its 1052-byte
//            head and 4-byte tail, the Bluetooth image more than its tail), and are what the
//            caller expects of them
//   Prepare  "begin": the upgrade begin of type 1 and its acceptance (3/1, byte 7 = 0x20;
//            another status is passed over)
//   Prepare  "describe": the information packet, 1 s, the Bluetooth image's tables, 1 s
//   Write    "root image" (command 4), then "root answer" (3/4, byte 9 = 0x20)
//   Write    "bluetooth image" (command 5), then "bluetooth answer" (3/5)
//   Prepare  "kernel begin": the upgrade begin of type 2 (the kernel's length and CRC-32) and
//            its acceptance
//   Write    "kernel image" (command 0), then "finish": the answer to command 0 (0x20 is success)
//   Cleanup  "release": the headset's `upgrading` flag is cleared
// A refusal (an answer to 4, 5 or 0 with another status) stops a stream still running after the
// packet in flight, as does the final answer coming early. The streams and the begin may be
// cancelled. Progress: each image a third, 0-33, 33-66, 66-99 %.
Flasher headsetTwoFileFlasher(const QString& rootPath, const QString& bluetoothPath, const QString& kernelPath,
                              ImageRequirements rootImage = {}, ImageRequirements bluetoothImage = {},
                              ImageRequirements kernelImage = {});

} // namespace firmware
