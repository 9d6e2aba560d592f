#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace firmware {

// A DOZ760o camera's firmware upgrade on the update engine:
//   Check    "firmware file": the image can be read and is a DOZ760o image (its version known).
//   Prepare  "camera": the shared preview is stopped (awaited) and the one listed camera to flash
//            chosen (doz760oChooseCamera()), named by its identity; nothing is written before one is.
//   Write    "flash" first makes sure the camera so named is listed still: one that left (another
//            camera may hold its place in the list by now) ends the run before anything is written.
//   Write    "flash": the library writes the image and reads it back (FicUpdateCode, without its
//            restart) on a thread of its own, its progress polled every 30 ms on the platform
//            clock: the write shows 0 to 50, the read-back 50 to 100 (the library's fraction falls
//            back when the read-back begins). A removal of the camera here fails the run. The
//            library tells the step of every request that comes back from the camera (answered or
//            refused); when none has come back for kDoz760oRequestSilenceLimitMs the run fails.
//   Write    "restart": the camera is told to restart and leaves the bus, which is expected.
// The library's thread is joined before the step that started it returns, except after that
// limit: a request that does not come back cannot be cut short, so the step gives the library up
// (it sends nothing more once that request returns) and its thread ends on its own. A run stopped
// meanwhile (the camera removed, the application closing) gives the library up at once, and the
// limit still holds while the request under way comes back: neither the step nor the application's
// quit waits longer than that.
Flasher doz760oFlasher(VXUSBDevicePtr device, QString path);

// Which listed camera is the device, as a designator naming it by its identity (its location,
// vendor and product id: doz760o::designatorOf()), never by its place in a list that others may
// list anew before the flash. A camera in USB boot mode
// (the device has a boot identity) is the one listed camera with a boot identity at the device's
// USB location, and there must be exactly one. Any other camera is the first whose descriptor
// block names the device's vendor id, product id and serial number (empty for none) and whose
// location is the device's. None, with `why` set, when no camera qualifies.
std::optional<std::string> doz760oChooseCamera(const VXUSBDevice& device, QString* why);
// Whether these ids are a DOZ760o boot ROM's.
bool doz760oBootIdentity(std::uint16_t vendorId, std::uint16_t productId);

// The library's write and read-back as the window shows them: `fraction` of the current pass.
int doz760oShownProgress(float fraction, bool readBack);

inline constexpr std::int64_t kDoz760oPollMs = 30;
// The longest time without a request of the library coming back. One request waits at most for the
// transport's own limit (1 s on raw USB, 5 s for a control through the kernel's video driver), after a
// failed one the utility lists the cameras again, and the erase wait pauses 300 ms between its polls:
// each of those is far below this.
inline constexpr std::int64_t kDoz760oRequestSilenceLimitMs = 30000;
// How long a transfer the library failed for want of an answer waits for the camera's removal to
// be told, so that a pulled cable is told as such and not as a camera that stopped answering.
inline constexpr std::int64_t kDoz760oRemovalGraceMs = 2000;

} // namespace firmware
