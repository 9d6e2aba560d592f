/*
 * Mirrors what is plugged into the simulated HID manager and USB watcher as sysfs devices and
 * hidraw nodes of the test bed. Wire observers call the plug and unplug methods: a plug builds
 * device specs, adds them to the bed and records the result by arrival id or simulated interface,
 * and the unplug looks it up there. Reports that programs write travel from the node's driver
 * through SimHidFunction to the model; the model's own come back through a raw reader. One
 * recursive mutex guards the maps; plugs hold it while they build, unplugs release it before
 * removing devices from the bed.
 */
#include "support/kernel/KernelSimBridge.h"

#include "platform/sysfs/UsbLocation.h"

namespace kernel {

namespace {

// A simulated HID interface as the device behind a hidraw node.
class SimHidFunction final : public KernelHidFunction {
public:
    explicit SimHidFunction(const platform::SimHidDeviceRef& device) : device_(device) {}

    int output(const QByteArray& report) override
    {
        // The strong reference lasts for the whole call, so a model that unplugs itself while
        // answering is not destroyed under it. Once the interface is gone, writes give -1 and
        // getFeature() gives an empty array.
        const auto device = device_.lock();
        return device ? device->writeRawOutputReport(report) : -1;
    }
    int setFeature(const QByteArray& report) override
    {
        const auto device = device_.lock();
        return device ? device->sendFeatureReport(report) : -1;
    }
    QByteArray getFeature(std::uint8_t reportId, int length) override
    {
        const auto device = device_.lock();
        return device ? device->getFeatureReport(reportId, length) : QByteArray();
    }

private:
    // Weak, because the raw reader that hidPlugged() adds to the simulated interface holds the
    // node's driver, which is given this object: a strong reference would close a ring and keep
    // the interface alive.
    std::weak_ptr<platform::SimHidDevice> device_;
};

// How large a report the simulated interface's buffer takes: any report the models send.
constexpr int kWireReceiveLength = 4096;

} // namespace

KernelSimBridge::KernelSimBridge(KernelTestBed& bed, std::shared_ptr<platform::SimHidManager> wireHid,
                                 std::shared_ptr<platform::SimUsbWatcher> wireUsb)
    : bed_(bed), usb_(bed), wireHid_(std::move(wireHid)), wireUsb_(std::move(wireUsb))
{
    // What is on the wire already comes first.
    for (const platform::UsbDeviceInfo& info : wireUsb_->devices()) {
        usbPlugged(info);
    }
    // After the USB devices, so that an interface finds its device present and hidPlugged() need
    // not make a pending one.
    for (const platform::SimHidDeviceRef& device : wireHid_->devices()) {
        hidPlugged(device);
    }
    wireUsb_->setWireObserver({[this](const platform::UsbDeviceInfo& info) { usbPlugged(info); },
                               [this](const platform::UsbDeviceInfo& info) { usbUnplugged(info); }});
    wireHid_->setWireObserver({[this](const platform::SimHidDeviceRef& device) { hidPlugged(device); },
                               [this](const platform::SimHidDeviceRef& device) { hidUnplugged(device); }});
}

KernelSimBridge::~KernelSimBridge()
{
    // The observers capture this object, so they go before anything else is taken down.
    wireUsb_->setWireObserver({});
    wireHid_->setWireObserver({});
    std::lock_guard lock(mutex_);
    for (auto& [key, entry] : interfaces_) {
        (void)key;
        // The nodes stay on the bed but get no more reports from the models.
        entry.wire->removeRawReader(entry.rawReader);
    }
}

KernelDeviceRef KernelSimBridge::presentUsbDevice(std::uint32_t locationId) const
{
    const QString name = platform::sysfs::usbNameFromLocationId(locationId);
    KernelDeviceRef found;
    // The bed's list also keeps devices that have left, so a name alone is not enough: a replugged
    // device has the same name as its predecessor. Should several match, the one added last wins.
    for (const KernelDeviceRef& device : bed_.devices()) {
        if (device->present && device->spec.subsystem == QLatin1String("usb") && device->spec.name == name) {
            found = device;
        }
    }
    return found;
}

void KernelSimBridge::setUsbFunctions(UsbFunctions functions)
{
    std::lock_guard lock(mutex_);
    usbFunctions_ = std::move(functions);
}

// The caller holds mutex_. Udev::Pending lays the device out in sysfs without an add event, which
// finishSetUp() sends later.
KernelDeviceRef KernelSimBridge::addUsbDevice(const KernelUsbDeviceFacts& facts, KernelTestBed::Udev udev)
{
    KernelDeviceSpec spec = usb_.deviceSpec(facts);
    const auto functions =
        usbFunctions_ ? usbFunctions_(facts.locationId) : std::vector<std::shared_ptr<KernelUsbFunction>>();
    // The functions may change the spec only before add(), which copies it and writes sysfs from
    // it.
    for (const auto& function : functions) {
        function->prepare(facts, spec);
    }
    KernelDeviceRef device = bed_.add(spec, udev);
    // The raw pointer is a lasting key: the bed never drops a device from its list, so no later
    // device can get the same address.
    functions_[device.get()] = functions;
    return device;
}

void KernelSimBridge::attachFunctions(const KernelDeviceRef& usbDevice)
{
    for (const auto& function : functions_[usbDevice.get()]) {
        function->attach(usb_, usbDevice);
    }
}

void KernelSimBridge::usbPlugged(const platform::UsbDeviceInfo& info)
{
    const std::uint32_t location = info.locationId.value_or(0);
    if (platform::sysfs::usbNameFromLocationId(location).isEmpty()) {
        return; // not on a port the kernel could name
    }
    // Held from the lookup to the end, so a HID interface plugged on another thread cannot lay out
    // the same USB device in between.
    std::lock_guard lock(mutex_);
    // An interface plugged first made its device already; udev announces it now.
    if (KernelDeviceRef early = presentUsbDevice(location); early && !early->processed) {
        // The device keeps the facts hidPlugged() gave it; only now does it get an arrival id,
        // without which usbUnplugged() would not find it.
        usbDevices_[info.arrivalId] = early;
        bed_.finishSetUp(early);
        attachFunctions(early);
        return;
    }
    KernelUsbDeviceFacts facts;
    facts.vendorId = info.vendorId;
    facts.productId = info.productId;
    facts.bcdDevice = info.bcdDevice;
    facts.serialNumber = info.serialNumber;
    facts.product = info.deviceName.isEmpty() ? QString() : info.deviceName;
    facts.speed = info.speed.isEmpty() ? QStringLiteral("480") : info.speed;
    facts.locationId = location;
    facts.deviceNumber = info.usbDeviceNumber;
    const KernelDeviceRef device = addUsbDevice(facts, KernelTestBed::Udev::SetUp);
    usbDevices_[info.arrivalId] = device;
    attachFunctions(device);
}

void KernelSimBridge::usbUnplugged(const platform::UsbDeviceInfo& info)
{
    KernelDeviceRef device;
    {
        std::lock_guard lock(mutex_);
        const auto it = usbDevices_.find(info.arrivalId);
        // Nothing was recorded for a device without a nameable port, nor is it any longer after a
        // first unplug.
        if (it == usbDevices_.end()) {
            return;
        }
        device = it->second;
        usbDevices_.erase(it);
        // Functions detach while their device is still present on the bed, and before the map
        // entry that owns them here goes.
        for (const auto& function : functions_[device.get()]) {
            function->detach();
        }
        functions_.erase(device.get());
    }
    // Whatever of it is still there goes with it, its interfaces first.
    bed_.remove(device);
}

void KernelSimBridge::hidPlugged(const platform::SimHidDeviceRef& device)
{
    const platform::HidDeviceInfo& info = device->info();
    std::lock_guard lock(mutex_);
    // Stays null for an interface whose location names no port; the HID device then hangs below a
    // virtual path, with an empty physical path.
    KernelDeviceRef parent;
    QString physicalPath;
    if (!platform::sysfs::usbNameFromLocationId(info.locationId).isEmpty()) {
        KernelDeviceRef usbDevice = presentUsbDevice(info.locationId);
        if (!usbDevice) {
            // The interface came before its USB device: the kernel has the device already, udev tells of it when
            // the USB device is plugged.
            KernelUsbDeviceFacts facts;
            facts.vendorId = info.vendorId;
            facts.productId = info.productId;
            facts.bcdDevice = info.releaseNumber;
            facts.serialNumber = info.serialNumber;
            facts.product = info.productName;
            facts.locationId = info.locationId;
            facts.deviceNumber = info.usbDeviceNumber;
            usbDevice = addUsbDevice(facts, KernelTestBed::Udev::Pending);
        }
        // A negative interface number counts as 0. For device "1-2.3" the interface is then
        // "1-2.3:1.0", and the physical path below, which takes what follows the dash, is
        // "usb-0000:00:14.0-2.3/input0".
        const int number = std::max(info.interfaceNumber, 0);
        const QString interfaceName = QStringLiteral("%1:1.%2").arg(usbDevice->spec.name).arg(number);
        // An interface of that name already below the device is reused, as adding it again would
        // put a second device at the same sysfs path.
        for (const KernelDeviceRef& candidate : bed_.devices()) {
            if (candidate->present && candidate->spec.parent == usbDevice && candidate->spec.name == interfaceName) {
                parent = candidate;
            }
        }
        if (!parent) {
            parent = bed_.add(usb_.interfaceSpec(usbDevice, number, 3));
        }
        physicalPath = QStringLiteral("usb-0000:00:14.0-%1/input%2")
                           .arg(usbDevice->spec.name.mid(usbDevice->spec.name.indexOf(QLatin1Char('-')) + 1))
                           .arg(number);
    }

    KernelHidIdentity identity;
    identity.vendorId = info.vendorId;
    identity.productId = info.productId;
    identity.name = info.productName;
    identity.physicalPath = physicalPath;
    identity.uniqueId = info.serialNumber;
    // A usage page or usage of 0 is replaced; 0xFF00 starts the range HID leaves to vendors.
    identity.reportDescriptor = vendorReportDescriptor(info.usagePage != 0 ? info.usagePage : 0xFF00,
                                                       info.usage != 0 ? info.usage : 0x01, info.maxInputReportSize);
    auto driver = std::make_shared<KernelHidrawNode>(identity, std::make_shared<SimHidFunction>(device));

    KernelDeviceSpec hidSpec = hidDeviceSpec(parent, identity, bed_.nextHidInstance());
    // The bed reads parentPath only when the spec has no parent.
    if (!parent) {
        hidSpec.parentPath = QStringLiteral("devices/virtual/misc/uhid"); // a HID device on no bus of its own
    }
    Interface entry;
    entry.wire = device;
    entry.devices.interface = parent;
    entry.devices.hid = bed_.add(hidSpec);
    entry.devices.driver = driver;
    // Pending, so that programs hear of the node only after the driver is bound and the reader is
    // in place. mutex_ keeps another plug from taking the same free minor before add() claims it.
    entry.devices.hidraw =
        bed_.add(hidrawSpec(entry.devices.hid, bed_.freeMinor(KernelHidrawNode::kHidrawMajor), driver),
                 KernelTestBed::Udev::Pending);
    driver->bind(bed_, entry.devices.hidraw);
    // The simulated interface takes the reports written to it and hands every report the model sends to the node.
    (void)device->open(kWireReceiveLength);
    // Captures the driver by value and not the bridge, so a report needs neither mutex_ nor a
    // living bridge.
    entry.rawReader = device->addRawReader([driver](const QByteArray& report) { driver->inputReport(report); });
    // Stored after the reader's id is set, since the unplug works from this copy.
    interfaces_[device.get()] = entry;
    // Last, because a program may open the node as soon as the event arrives.
    bed_.finishSetUp(entry.devices.hidraw);
}

void KernelSimBridge::hidUnplugged(const platform::SimHidDeviceRef& device)
{
    Interface entry;
    {
        std::lock_guard lock(mutex_);
        const auto it = interfaces_.find(device.get());
        if (it == interfaces_.end()) {
            return;
        }
        // Copied out so that the rest runs without mutex_: removing a node calls its driver's
        // removed().
        entry = it->second;
        interfaces_.erase(it);
    }
    // The model's reports stop before the node goes. Removing the topmost device then takes those
    // below it along, and does nothing if the USB device's unplug already removed them.
    device->removeRawReader(entry.rawReader);
    // The kernel's order: the node, its HID device, the interface.
    bed_.remove(entry.devices.interface ? entry.devices.interface : entry.devices.hid);
}

std::optional<KernelHidInterface> KernelSimBridge::interfaceOf(const platform::SimHidDeviceRef& device) const
{
    std::lock_guard lock(mutex_);
    const auto it = interfaces_.find(device.get());
    if (it == interfaces_.end()) {
        return std::nullopt;
    }
    // A copy, which stays usable after an unplug erases the entry; its devices are then no longer
    // present.
    return it->second.devices;
}

KernelDeviceRef KernelSimBridge::usbDeviceOf(std::uint64_t arrivalId) const
{
    std::lock_guard lock(mutex_);
    const auto it = usbDevices_.find(arrivalId);
    return it != usbDevices_.end() ? it->second : nullptr;
}

} // namespace kernel
