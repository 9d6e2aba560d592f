#pragma once

#include "camera/chips/brimel/BrimelTypes.h"

#include <array>
#include <cstdint>

// Burning a firmware image into a Brimel camera's serial flash.
//
// Download_FW checks that the image suits the chip and that the camera is not streaming, switches
// cameras of chip type 110 into their update mode (the camera leaves and comes back: the caller's
// handle is released and must be opened again afterwards), and takes one of three routes: the MX32
// route for one old flash family, the main route (erase, write all but the first block, read back
// and compare, write the first block last, so the camera never starts an incomplete image), or the
// dual-bank route for chips that keep two code slots behind a prefix sector at 0x7000.
//
// Threads: blocking; run it off the main thread. It holds the library lock throughout.
namespace brimel {

// Result codes of Download_FW besides 0 and the negated status of a failed step.
namespace download {
inline constexpr int kRefused = -1;    // no handle, image not for this chip, camera streaming
inline constexpr int kMx32Failed = -2; // also an image larger than the MX32 route's 128 KB
inline constexpr int kNoImage = -3;
inline constexpr int kCommandTableFailed = -5;
inline constexpr int kUnknownFlash = -7; // erase-whole-flash asked for, flash not identified
inline constexpr int kUnlockFailed = -8; // chip type 110 kept its write protection
inline constexpr int kBadFlashType = -160;
inline constexpr int kWrongBank = 0x7FFFFFFC; // single-bank chip 110 given a dual-bank image
inline constexpr int kOlderOrMismatch = 0x7FFF0001;
} // namespace download

// The image buffer is patched in place (flash-type byte; byte 2 for flash types 87 and 10; byte 0
// on the MX32 route). `checksum` and `checksumResult` are written on the MX32 route only.
int Download_FW(BrimelCameraHandle handle, std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                std::uint8_t* checksum, std::uint8_t* checksumResult, std::uint8_t* stage, std::uint8_t* percentage,
                const ProgressCallback& callback, bool eraseWholeFlash, bool reset);

// The MX32 route. With the erase flag it covers the whole flash of `flashType` (at most the 128 KB
// the route buffers); an image longer than 128 KB is refused. The checksum is the XOR of the
// image's bytes; the checksum result holds it after success and its complement after a failure.
bool Download_FW_MX32(XuDevice* record, std::uint8_t* image, std::uint32_t length, std::uint8_t* checksum,
                      std::uint8_t* checksumResult, std::uint8_t* stage, const ProgressCallback& callback,
                      bool eraseWholeFlash, std::uint8_t flashType = 6);
inline constexpr std::uint32_t kMx32BufferSize = 128 * 1024;

// The dual-bank route: "Normal mode" writes from address 0 like a single-bank chip, "Pro mode"
// writes the code into the device's code slot, rebuilds the prefix sector (checked by reading it
// back) and writes the code tag last. 0, a failing status, status::kImageNotAllowed,
// status::kCompareFailed or status::kUnusableSlot. Reports 100 at its end, whatever the result.
int Download_FW_056(XuDevice* record, const std::uint8_t* image, std::uint32_t length, std::uint8_t flashType,
                    std::uint8_t* stage, std::uint8_t* percentage, const ProgressCallback& callback,
                    bool eraseWholeFlash);

// The prefix a device without one gets when the image brings none: the "CY" tag, slot 1 active and
// usable, its code at 0x8000.
extern const std::array<std::uint8_t, 204> default_prefix_data;

// Whether an image of this IC code may be burned on a chip of this type.
bool imageSuitsChip(int icCode, int chipType);

} // namespace brimel
