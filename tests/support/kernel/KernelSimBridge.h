#pragma once

#include "platform/hid/SimHidManager.h"
#include "platform/usb/SimUsbWatcher.h"
#include "support/kernel/KernelHid.h"
#include "support/kernel/KernelUsb.h"
#include "support/kernel/KernelUsbDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kernel {

// Shows the simulated devices to the kernel test bed as the kernel would show them, so that the device models of
// the simulated world (tests/support/sim: SimDevice and the family simulators) serve the real backends unchanged.
//
// The models plug into a SimHidManager and a SimUsbWatcher as always; here those two are only the wire the models
// sit on: the bridge watches what is plugged and unplugged there (their wire observers) and makes of it what the
// kernel makes of a device on a port. A USB device becomes a usb_device below the root hub of its bus, at the port
// path of its location id, with its device number; each HID interface becomes a usb_interface, a hid device and a
// hidraw node whose driver (KernelHidrawNode) hands the reports programs write to the simulated interface (whose
// write hook the model answers by) and gives them the reports the model sends. An unplug removes the nodes first
// (they hang up), then the devices, deepest first, with their events.
//
//   kernel::KernelTestBed bed;
//   sim::SimEnvironment world;                         // its hid and usb are the wire
//   kernel::KernelSimBridge bridge(bed, world.hid, world.usb);
//   sim::SimSpeakerphone phone(world.hid, world.usb, identity);
//   phone.plug();                                      // now in sysfs, with /dev/hidraw0 and udev's events
//
// An interface plugged before its USB device (SimDevice::PlugOrder::HidFirst) gets its USB device in sysfs at once,
// announced when the USB device itself is plugged.
//
// Threads: plugs and unplugs come from any thread (a model that leaves in the middle of a write does so on the
// device's thread); the accessors from any thread.
class KernelSimBridge {
public:
    KernelSimBridge(KernelTestBed& bed, std::shared_ptr<platform::SimHidManager> wireHid,
                    std::shared_ptr<platform::SimUsbWatcher> wireUsb);
    // Stops watching the wire; what the bed shows stays (the programs that have nodes open keep them).
    ~KernelSimBridge();
    KernelSimBridge(const KernelSimBridge&) = delete;
    KernelSimBridge& operator=(const KernelSimBridge&) = delete;

    // The kernel's devices for a simulated interface while it is plugged.
    std::optional<KernelHidInterface> interfaceOf(const platform::SimHidDeviceRef& device) const;
    // The usb_device of a simulated USB device's appearance (its arrival id) while it is plugged.
    KernelDeviceRef usbDeviceOf(std::uint64_t arrivalId) const;

    // What else the USB device at a location carries besides its HID interfaces (a camera's video, a serial port):
    // asked for each USB device the bridge lays out from now on, prepared with the device and attached below it once
    // udev announced it, detached before it leaves. None: HID alone.
    using UsbFunctions = std::function<std::vector<std::shared_ptr<KernelUsbFunction>>(std::uint32_t locationId)>;
    void setUsbFunctions(UsbFunctions functions);

    KernelTestBed& bed() { return bed_; }
    KernelUsb& usb() { return usb_; }

private:
    struct Interface {
        KernelHidInterface devices;
        platform::SimHidDeviceRef wire;
        int rawReader = 0;
    };

    void usbPlugged(const platform::UsbDeviceInfo& info);
    void usbUnplugged(const platform::UsbDeviceInfo& info);
    void hidPlugged(const platform::SimHidDeviceRef& device);
    void hidUnplugged(const platform::SimHidDeviceRef& device);
    KernelDeviceRef presentUsbDevice(std::uint32_t locationId) const;
    KernelDeviceRef addUsbDevice(const KernelUsbDeviceFacts& facts, KernelTestBed::Udev udev);
    void attachFunctions(const KernelDeviceRef& usbDevice);

    KernelTestBed& bed_;
    KernelUsb usb_;
    std::shared_ptr<platform::SimHidManager> wireHid_;
    std::shared_ptr<platform::SimUsbWatcher> wireUsb_;
    mutable std::recursive_mutex mutex_;
    std::map<std::uint64_t, KernelDeviceRef> usbDevices_; // by arrival id
    std::map<const platform::SimHidDevice*, Interface> interfaces_;
    UsbFunctions usbFunctions_;
    std::map<const KernelDevice*, std::vector<std::shared_ptr<KernelUsbFunction>>> functions_; // by usb_device
};

} // namespace kernel
