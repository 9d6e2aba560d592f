#pragma once

#include "platform/hid/HidDeviceInfo.h"
#include "platform/hid/RawHidHandle.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace chipsdk {
class HidBackend;
}

namespace platform {

// Lists the HID interfaces of a USB device with their usage page and usage and opens one of them as a
// RawHidHandle: how a flasher reaches an interface that the device layer does not speak through (the ZLB boot
// loader of a Tonewell speakerphone, usage page 0x84, usage 0x84).
//
// Two backends: the real one enumerates through the chip SDK's hidapi backend (one enumerator for the whole
// application), reads serial number, interface number and location id from sysfs and opens the node with
// hidapi; SimRawHidAccess serves the simulated interfaces of a SimHidManager.
//
//   auto access = platform::RawHidAccess::shared();
//   const auto found = platform::RawHidAccess::firstWithUsage(access->interfaces(0x328F, 0x0040), 0x84, 0x84);
//   platform::RawHidHandleRef handle = found ? access->open(found->path) : nullptr;
//
// Threads: any thread.
class RawHidAccess {
public:
    virtual ~RawHidAccess() = default;

    // The HID interfaces of the devices with these ids, in the system's order.
    virtual std::vector<HidDeviceInfo> interfaces(std::uint16_t vendorId, std::uint16_t productId) = 0;
    // Opens one interface by its path, without taking it from other users; nullptr when it cannot be opened
    // (the reason is logged).
    virtual RawHidHandleRef open(const QString& path) = 0;

    // The first of `interfaces` whose usage page and usage are these.
    static std::optional<HidDeviceInfo> firstWithUsage(const std::vector<HidDeviceInfo>& interfaces,
                                                       std::uint16_t usagePage, std::uint16_t usage);

    // The backend of the current application context: the real one unless a test installed another.
    static std::shared_ptr<RawHidAccess> shared();
    static void setShared(std::shared_ptr<RawHidAccess> access);
    static std::shared_ptr<RawHidAccess> createReal();
    // The real backend over another enumerator and sysfs class folder (tests: a fake enumerator and sysfs tree).
    static std::shared_ptr<RawHidAccess> createReal(std::shared_ptr<chipsdk::HidBackend> enumerator,
                                                    QString hidrawClassFolder);
};

} // namespace platform
