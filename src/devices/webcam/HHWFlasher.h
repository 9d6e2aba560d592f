#pragma once

#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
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

// The upgrade the W110 4K's window runs: the flasher above after a Prepare step "patch" that
// stops the shared preview (the flash read takes the interface from the kernel driver) and, on a
// normal upgrade, keeps the camera's own data: it reads the kHHWKeptRegionLength bytes of the
// camera's flash at kHHWKeptRegionAddress and, when that gave at least one byte and the download
// reaches that far, writes the download with those bytes in place next to it
// (hhwPatchedPath()), atomically, replacing an older copy; the check and the write then take
// that copy. A read that fails or gives nothing, or a download too short, flashes the download
// unchanged; a copy that cannot be written fails the run before anything is erased. The repair
// upgrade (`repair`: a camera whose last upgrade failed) reads nothing and flashes the download
// as it is.
Flasher hhwUpgradeFlasher(std::shared_ptr<VXHHWDevice> device, QString downloadPath, bool repair);

// "w110_patched.bin" next to "w110.bin"; "w110_patched" next to "w110".
QString hhwPatchedPath(const QString& downloadPath);

// The module's progress fraction as the window shows it: truncated (0.376 is 37).
inline int hhwProgressPercent(float fraction)
{
    return static_cast<int>(fraction * 100.0F);
}

inline constexpr std::int32_t kHHWKeptRegionAddress = 0x7000;
inline constexpr std::int32_t kHHWKeptRegionLength = 0x100;

// The longest silence of the write: the erase polls its status for up to six seconds, a chunk
// for up to two.
inline constexpr std::int64_t kHHWWriteIdleTimeoutMs = 15000;

} // namespace firmware
