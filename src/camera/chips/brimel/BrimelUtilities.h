#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <cstdint>

// Whole-flash and single-sector operations on a Brimel camera, the preparation that keeps a
// camera's calibration data across the next download, and the in-system-programming download that
// streams the image to the chip instead of writing the flash directly.
//
// On chip type 110 the flash is reached in the camera's boot identity when its firmware does not
// carry the "CY" tag: such an operation releases the caller's handle (refused from then on) and
// gives the camera back to its own identity at its end; the caller opens a new handle afterwards.
//
// Threads: blocking; the caller's thread, never the main thread. Each call holds the library lock.
namespace brimel {

// Reads the flash from address 0: `size` bytes, but at least 64 KB are read (the buffer receives
// `size` of them). 0, 1 on failure, -1 without a handle.
int Upload_FW(BrimelCameraHandle handle, std::uint8_t* buffer, std::uint8_t flashType, std::uint32_t size,
              const ProgressCallback& callback);
// One 4 KB sector. 0, 1, 160 (flash type 73 or more, or the command table not loaded), a failing
// read's status; -1 without a handle.
int Upload_Sector(BrimelCameraHandle handle, std::uint8_t* out, std::uint32_t sector, std::uint8_t flashType);
// Erases one sector and writes 4096 bytes there. 0, 1 or 160; -1 without a handle.
int Write_Sector(BrimelCameraHandle handle, const std::uint8_t* data, std::uint32_t sector, std::uint8_t flashType);
// Chip type 110: asks the next download to keep the device's custom sector and lens-shading table
// (entries in g_FuncAry) and copies the device's calibration records into the image. Returns the
// length; nothing happens on other chips.
int ReworkFW(BrimelCameraHandle handle, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType);
// The in-system-programming download: 0 success, 1 failure (any retry counts as one), 160 for an
// empty image or an unusable flash type.
int c_Download_FW(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                  std::uint8_t* checksum, std::uint8_t* checksumResult, std::uint8_t* stage,
                  const ProgressCallback& callback, bool eraseWholeFlash);

inline constexpr std::uint32_t kMinimumUpload = 64 * 1024;

} // namespace brimel
