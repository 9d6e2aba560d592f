#pragma once

#include "devices/core/VXUSBDevice.h"
#include "devices/update/Flasher.h"

#include <QString>

#include <cstdint>

namespace firmware {

// A Brimel-chip webcam's firmware download on the update engine:
//   Check    "firmware file": the image can be read and is not empty, the camera at the device's
//            USB location opens ("initial fail." otherwise), and the library recognises the image
//            ("Cannot recognize this binary" otherwise). Nothing is written before this passes.
//   Prepare  "camera idle": the shared preview is stopped and waited for (the library refuses to
//            write a streaming camera), then the flash type is asked; a failed query goes on with
//            type 0, which lets the library take its default.
//   Write    "download": the library erases the whole flash, writes and checks the image and
//            resets the camera. It refuses an image for another chip before it erases anything.
//            The camera may leave the bus meanwhile (the reset, the update mode of some chips);
//            the library's own progress counts as activity and is not shown.
//   Cleanup  "close": the camera context is closed, whatever happened.
// The camera context is not used again once the download has returned: some chips leave the bus
// in it and their context is gone.
Flasher brimelFlasher(VXUSBDevicePtr device, QString path);

// How long the preview may take to stop before the write.
inline constexpr std::int64_t kBrimelPreviewStopWaitMs = 5000;
// The longest silence of the download: the library reports progress per block; its own transfers
// give up long before this.
inline constexpr std::int64_t kBrimelWriteIdleTimeoutMs = 60000;
// How long a download the library failed for want of an answer waits for the camera's removal to
// be told, so that a pulled cable is told as such and not as a camera that stopped answering.
inline constexpr std::int64_t kBrimelRemovalGraceMs = 2000;

} // namespace firmware
