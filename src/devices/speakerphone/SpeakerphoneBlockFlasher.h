#pragma once

#include "devices/update/Flasher.h"
#include "devices/update/ImageCheck.h"

#include <QString>

#include <cstdint>

namespace firmware {

// The USB part of the upgrade of the speakerphone with a Bluetooth audio chip (the Selka Plus):
// its main processor takes two images, the AP image and then the CP image, each announced by a
// list of per-block CRCs and then sent in 4096-byte blocks that the device acknowledges one by
// one. `deviceType` is the device's type; its product identities are the ones taken back.
//
//   Check    both files are there and are what the caller expects of them
//   Prepare  "switch": the switch into the USB upgrade mode (3/1 type 2) and its acceptance
//            (3/1, status 0x20) within 7 s; the device may come back meanwhile as its upgrade
//            identity (product 0x0088), which must be the same device
//   Prepare  "firmware message": both sizes and block counts; the device asks for the AP list
//   Write    "AP CRC list", "AP image", "CP CRC list", "CP image": each list is followed by the
//            device's request for the first block (3/3, byte 8 = 4); each block by its answer
//            (3/3, byte 8 = 1): status 0x20 takes the next block, any other status sends the
//            same block again (at most 3 times in a row); after the last CP block the device
//            says the USB part is complete (3/3, byte 8 = 2)
// Replies: byte 7 is the status (0x20: go on). A refused firmware message (3/0) or another
// status on 3/3 than on a block's answer ends the run.
// Progress: AP 0 to 20 %, CP 20 to 60 %, never moving back; the Bluetooth chip's part, which a
// caller appends as steps of its own, takes it on from 60 %.
//
// Once the switch is accepted the device must stay: its removal ends the run as a failure.
// Nothing here may be cancelled but the switch (before it, nothing was written).
Flasher speakerphoneBlockFlasher(std::uint64_t deviceType, const QString& apPath, const QString& cpPath,
                                 ImageRequirements apImage = {}, ImageRequirements cpImage = {});

} // namespace firmware
