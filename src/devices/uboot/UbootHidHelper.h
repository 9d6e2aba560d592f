#pragma once

#include "devices/uboot/UbootHidProtocol.h"
#include "platform/hid/HidDeviceInfo.h"
#include "platform/hid/RawHidHandle.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace firmware {
class UpdateEngine;
}

namespace uboot {
class UbootHidRunData;
}

// Flashes a device that runs the U-Boot HID boot loader (vendor 0x4C4A, product 0x4155) with one
// call: the image is compared with the flash block by block through the boot loader's CRCs, only
// the blocks that differ are erased and written, the result is verified and the device rebooted.
// The exchange is the U-Boot flasher on the update engine (UbootHidFlasher.h).
//
//   UbootHidHelper helper({.bootLoader = QStringLiteral("/dev/hidraw4")});
//   const int result = helper.startUpgrade(path); // on a background thread
//
// The boot loader has no product row and the device manager keeps no record of it: the run's
// device record is made from the interface the raw HID access lists (ids, location, serial
// number), and the handle's "gone" ends the run when it leaves.
//
// The communication key is a setting of the deployment (kCommunicationKeySetting in the service
// settings, eight hexadecimal digits); without it nothing is opened. The boot loaders and the
// settings are those the engine was given (firmware::FlashAccess).
//
// One upgrade runs at a time in the process; a second call meanwhile is refused.
//
// Threads: startUpgrade() blocks its caller until the run has ended, so it must not be called on
// the main thread (where the engine tells the run's end); it refuses there. handle() from any
// thread.
class UbootHidHelper {
public:
    static constexpr char kCommunicationKeySetting[] = "ubootCommunicationKey";

    static constexpr int kSucceeded = 0;
    static constexpr int kFailed = -1;
    static constexpr int kCannotOpen = 1;

    struct Options {
        // The boot loader to flash: its node ("/dev/hidraw4") or its serial number. Empty: the
        // only one present; with several present none is chosen.
        QString bootLoader;
        // nullopt: the key of the service settings.
        std::optional<uboot::CommunicationKey> key;
        // The engine the upgrade runs on; without one nothing is opened.
        std::shared_ptr<firmware::UpdateEngine> engine;
    };

    UbootHidHelper();
    explicit UbootHidHelper(Options options);

    // Runs the whole upgrade with the image at `path`: 0 after success or when nothing needed
    // writing, -1 on failure, 1 when the boot loader cannot be found or opened.
    int startUpgrade(const QString& path);

    // The open boot loader while a run holds it; nullptr otherwise.
    platform::RawHidHandleRef handle() const;

    // The boot loader `name` means among `present` (its node or serial number; empty: the only
    // one); nullopt when none or, unnamed, several are present.
    static std::optional<platform::HidDeviceInfo> chooseBootLoader(const std::vector<platform::HidDeviceInfo>& present,
                                                                   const QString& name);
    // The key of the service settings `setting` reads; nullopt when absent or not eight
    // hexadecimal digits.
    static std::optional<uboot::CommunicationKey> configuredKey(
        const std::function<std::optional<QString>(const QString& key)>& setting);

private:
    Options options_;
    mutable std::mutex mutex_;
    std::shared_ptr<uboot::UbootHidRunData> data_; // of the run going on
};
