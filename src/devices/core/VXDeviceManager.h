#pragma once

#include "devices/core/VXDeviceTypes.h"
#include "devices/core/VXHIDDevice.h"
#include "devices/core/VXHIDTools.h"
#include "devices/core/VXUSBDevice.h"
#include "devices/core/VXUSBTools.h"
#include "devices/core/services/PexonCameralibControl.h"
#include "devices/core/services/PexonRegisterAccess.h"
#include "platform/core/DispatchQueue.h"

#include <QList>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Notification names of the device layer (the first keeps its historical spelling).
inline constexpr char VXDeviceMactchNotification[] = "VXDeviceMactchNotification";
inline constexpr char VXDeviceRemoveNotification[] = "VXDeviceRemoveNotification";
inline constexpr char kNotSupportDeviceFoundNotification[] = "kNotSupportDeviceFoundNotification";
// User-info keys of those notifications.
inline constexpr char kDeviceNotificationDeviceKey[] = "device"; // VXUSBDevicePtr
inline constexpr char kDeviceNotificationIndexKey[] = "index";   // uint: position before the removal

// The registry of the connected devices.
//
// It types every arriving device with the device-type tables, creates and opens its record,
// keeps the records in `devices` in arrival order, routes each HID input report to its record
// and announces arrivals and removals:
//   - "VXDeviceMactchNotification" {"device"} 1.0 s after a device arrived while the application
//     runs (devices present at start are listed before the start's wait for the first listing
//     returns and are not announced; the device list announces them itself). A record no longer
//     listed by then (the device left in the meantime) is not announced. Two listed units of a model
//     with one serial number are logged as the second is announced.
//   - "VXDeviceRemoveNotification" {"device", "index"} at once when a device leaves. A HID record goes with
//     its interface's removal or with the removal of its USB device, whichever is heard first; the USB
//     device's removal takes only a record of that appearance of the device (its location, and the number
//     the bus gave it), never the record of its quick return listed meanwhile. The input reports read from
//     the interface before either removal was heard reach the record, in their order, before it goes.
//   - "kNotSupportDeviceFoundNotification" 1.0 s after a product of the maker's other
//     application was plugged in (also at start).
// Delays run on the platform clock (DispatchQueue::main().after), so tests drive them with a
// VirtualClock.
//
// Reading the list: VXDeviceManager::manager().devices() on the main thread. Pages that send
// commands from background queues keep their record (a shared pointer), never the list.
//
// Tests build their own manager on simulated backends:
//   VXHIDTools hid(simHid); VXUSBTools usb(simUsb);
//   VXDeviceManager manager(hid, usb);   // runs the start spin: see VXUSBTools
//
// Threads: main thread only, including construction.
class VXDeviceManager : public VXHIDToolsDelegate, public VXUSBToolsDelegate {
public:
    static inline constexpr std::int64_t kAnnouncementDelayMs = 1000;

    // The application's manager (platform::AppContext) on the real discovery, created on first use
    // (safe under concurrent first calls; the construction itself runs on the main thread).
    static VXDeviceManager& manager();

    // Whether the constructor itself waits for the first listing (the start spin), or leaves it
    // to awaitFirstListing().
    enum class StartWait { Now, Later };
    // Starts discovery and waits for the first listing.
    VXDeviceManager(VXHIDTools& hidTools, VXUSBTools& usbTools);
    VXDeviceManager(VXHIDTools& hidTools, VXUSBTools& usbTools, StartWait wait);
    ~VXDeviceManager() override;
    // The start's wait for the devices already present: runs the start spin (a nested loop of the
    // main thread) once; arrivals after it are announced. manager() calls it after the manager is
    // in the application context, outside the context's locks.
    void awaitFirstListing();
    VXDeviceManager(const VXDeviceManager&) = delete;
    VXDeviceManager& operator=(const VXDeviceManager&) = delete;

    const QList<VXUSBDevicePtr>& devices() const { return devices_; }
    const VXUSBProtocolList& devices_usb_protocol() const { return devicesUsbProtocol_; }
    PexonCameralibControl& camControl() { return *camControl_; }
    // The camera-chip register operations on `camControl`, over this manager's device list.
    const PexonRegisterAccess& registerAccess() const { return *registerAccess_; }

    // Discovery events.
    void usbHidDidMatch(const platform::HidDeviceRef& device) override;
    void usbHidDidRemove(const platform::HidDeviceRef& device) override;
    void usbHidDidReport(const platform::HidDeviceRef& device, const QByteArray& data) override;
    void usbDidPlunIn(const VXUSBInfoPtr& info) override;
    void usbDidRemove(const VXUSBInfoPtr& info) override;

    // Camera chip look-ups the USB type table needs for cameras presenting the chip's own
    // product id: the number of type-13 records among the first `count` entries of `devices`,
    // and the product id stored in the flash of the camera at position `position` of the chip
    // library's enumeration (0xFFFF when there is none or it cannot be read).
    std::uint64_t getPexonDeviceIndex(std::uint64_t count) const;
    std::uint16_t getPexonPid(std::uint64_t position);

    // The serial queue on which the camera chip library is asked while the application runs: a
    // burn holds the library for seconds, and neither an arrival nor a removal may wait for it on
    // the main thread.
    const std::shared_ptr<platform::DispatchQueue>& chipQueue() const { return chipQueue_; }

private:
    void configHID();
    void configUSB();
    void announceLater(const VXUSBDevicePtr& record);
    // Logs another listed unit of the record's model at another location with its serial number.
    void logSharedSerial(const VXUSBDevice& record) const;
    void removeAt(qsizetype index);
    // Arrivals are taken in order; one whose typing asks a camera chip library (a camera presenting
    // the chip's product id, a DOZ760o camera in boot mode) waits for the library's answer on the
    // chip queue, and the arrivals after it wait behind it.
    void takeArrivals();
    // Asks a chip library on the chip queue for the first arrival's typing (`ask` runs there and
    // returns how the answer types it), then takes the arrival on the main thread with it.
    using TypingAnswer = std::function<VXUSBTypeServices(VXDeviceManager& self)>;
    void askChip(std::function<TypingAnswer()> ask);
    void arrive(const VXUSBInfoPtr& info, const VXUSBTypeServices& services);
    VXUSBTypeServices typeServices(std::optional<std::uint16_t> storedProductId,
                                   std::optional<std::uint64_t> bootType = std::nullopt);

    VXHIDTools& hidTools_;
    VXUSBTools& usbTools_;
    QList<VXUSBDevicePtr> devices_;
    VXUSBProtocolList devicesUsbProtocol_;
    std::shared_ptr<PexonCameralibControl> camControl_;
    std::shared_ptr<PexonRegisterAccess> registerAccess_;
    std::shared_ptr<platform::DispatchQueue> chipQueue_ =
        platform::DispatchQueue::createSerial(QStringLiteral("chip_queue"));
    std::deque<VXUSBInfoPtr> arrivals_;                     // main thread: arrivals not taken yet, in order
    bool askingChip_ = false;                               // the first of arrivals_ waits for the library's answer
    bool askedArrivalLeft_ = false;                         // ... and its device has left meantime
    std::shared_ptr<int> alive_ = std::make_shared<int>(0); // expires with the manager
    bool isSendMes_ = false;
};
