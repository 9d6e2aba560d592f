#pragma once

#include "devices/uboot/UbootHidProtocol.h"
#include "devices/update/Flasher.h"
#include "platform/hid/RawHidHandle.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace uboot {

// What one U-Boot HID upgrade needs.
struct UbootHidUpgrade {
    QString imagePath;
    // The boot loader's node, as the raw HID access lists it.
    QString bootLoaderPath;
    // nullopt: the deployment has not configured the key; the run then opens nothing.
    std::optional<CommunicationKey> key;
};

// What the steps of one run hand on to each other. The handle is open from the "boot loader" step
// until the reboot step closes it.
//
// Threads: the steps (engine worker); handle() from any thread.
class UbootHidRunData {
public:
    platform::RawHidHandleRef handle() const;
    void setHandle(platform::RawHidHandleRef handle);

    ZoneInfo zone;
    std::vector<std::uint8_t> image; // the whole file, padded with 0xFF to the last block's end
    std::size_t blockCount = 0;
    std::vector<std::uint16_t> fileCrcs;
    std::vector<std::uint16_t> chipCrcs;
    bool verified = false; // the flash holds the image (written and checked, or the same already)

private:
    mutable std::mutex mutex_;
    platform::RawHidHandleRef handle_;
};

inline constexpr char kZoneName[] = "app_dir_head";
inline constexpr std::uint8_t kZoneMode = 0;
// The step that opens the boot loader: a failure there is "cannot open", not a failed upgrade.
inline constexpr char kOpenStepName[] = "boot loader";
// Larger than any image the boot loader's zone holds; a bigger file is refused before anything
// is read into memory.
inline constexpr std::int64_t kMaxImageBytes = 64LL * 1024 * 1024;
// The largest block the boot loader erases in one command is 64 KiB; a zone reporting more is
// not believed.
inline constexpr std::uint32_t kMaxBlockBytes = 1024 * 1024;
// The device restarts after the reboot command; the upgrade ends once it has had the time.
inline constexpr std::int64_t kAfterRebootMs = 10000;

// The U-Boot HID upgrade as a flasher on the update engine:
//
//   Check    "settings"     the communication key is configured
//   Check    "image"        the file is there and readable
//   Prepare  "boot loader"  opens the named boot loader
//   Prepare  "zone"         zone init; the image must reach past upgrade_addr and the block size
//                           be one the boot loader erases exactly (256 bytes or whole 4 KiB sectors)
//   Prepare  "flash CRCs"   the boot loader's CRC of every block the image covers
//   Write    "blocks"       block 0 erased first; every other block whose CRC differs erased and
//                           written; block 0 written last (its bytes from 32 on, then its first 32)
//   Reload   "verify"       the boot loader's CRCs equal the image's
//   Cleanup  "reboot"       after success only: the reboot command and its 10 s; the handle closed
//
// The device record of the run is made from the boot loader's identity; no device watch follows
// it: the handle's "gone" ends a step instead.
firmware::Flasher ubootHidFlasher(UbootHidUpgrade upgrade, std::shared_ptr<UbootHidRunData> data = nullptr);

} // namespace uboot
