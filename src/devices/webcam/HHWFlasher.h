#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <memory>

class VXHHWDevice;

namespace firmware {

// The W110 4K webcam's module upgrade on the update engine:
//   Check  "firmware file": the file can be read, is not empty and fits the module's size field;
//          the camera's handle is open (found again by its serial number when it is not).
//   Write  "flash": erase, the chunks (the one at 0x6000 last), the end command; progress per
//          chunk. It cannot be stopped half-way, and the camera restarts at its end, so it may
//          leave the bus.
// Nothing is erased unless the check passed. The camera comes back as a new record with its new
// firmware; the upgrade view reads the version from there.
Flasher hhwFlasher(std::shared_ptr<VXHHWDevice> device, QString path);

// The longest silence of the write: the erase polls its status for up to six seconds, a chunk
// for up to two.
inline constexpr std::int64_t kHHWWriteIdleTimeoutMs = 15000;

} // namespace firmware
