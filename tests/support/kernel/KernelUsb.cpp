/*
 * Builds the specs, descriptor bytes and device numbers that make USB hardware appear on the test
 * bed. deviceSpec() splits the location id into bus and port path, has rootHub() put the bus there
 * if needed, finds the parent and fills in attributes, properties and node; addDevice() hands the
 * result to the bed. interfaceSpec() then derives an interface from a device, taking over its name
 * and PRODUCT. The descriptor functions work on plain bytes, so interfaces can be appended to a
 * spec before its device is added. Numbers are read off the nodes present on the bed, so removed
 * devices give theirs back.
 */
#include "support/kernel/KernelUsb.h"

#include "platform/sysfs/UsbLocation.h"

namespace kernel {

namespace {

// Pads to four lower-case hex digits, as sysfs prints ids: 0x46d becomes "046d".
QString hex4(std::uint32_t value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

// Three decimal digits, as in the paths under /dev/bus/usb: 5 becomes "005". Device numbers go
// through here as well, and deviceNumberOf() parses that text back.
QString busNumberText(std::uint32_t bus)
{
    return QStringLiteral("%1").arg(bus, 3, 10, QLatin1Char('0'));
}

// The first match wins. A missing key gives a null string, which deviceNumberOf() turns into 0.
QString propertyOf(const KernelDeviceRef& device, const QString& key)
{
    for (const auto& [name, value] : device->spec.properties) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

// Descriptors hold 16-bit fields low byte first, whatever the host's byte order: 0x0200 goes out
// as 00 02.
void putLe16(QByteArray& bytes, std::uint16_t value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

} // namespace

QByteArray usbDescriptors(const KernelUsbDeviceFacts& facts, std::uint8_t deviceClass, std::uint8_t subclass,
                          std::uint8_t protocol, std::uint8_t interfaces, const QByteArray& body)
{
    QByteArray bytes;
    bytes.append(char(18)).append(char(0x01)); // the device descriptor
    putLe16(bytes, 0x0200);
    bytes.append(static_cast<char>(deviceClass))
        .append(static_cast<char>(subclass))
        .append(static_cast<char>(protocol));
    bytes.append(char(64));
    putLe16(bytes, facts.vendorId);
    putLe16(bytes, facts.productId);
    putLe16(bytes, facts.bcdDevice);
    // Index 0 means "no string", so a null and an empty serial number look the same here, while
    // deviceSpec() still writes a "serial" file for an empty one.
    bytes.append(char(1)).append(char(2)).append(static_cast<char>(facts.serialNumber.isEmpty() ? 0 : 3));
    bytes.append(char(1)); // one configuration
    bytes.append(char(9)).append(char(0x02));
    // wTotalLength covers the 9 bytes of the configuration descriptor and all that follows: a body
    // of one bare interface descriptor gives 9 + 9 = 18. The field has 16 bits, so a body must not
    // exceed 65526 bytes.
    putLe16(bytes, static_cast<std::uint16_t>(9 + body.size()));
    // The interface count, configuration value 1, no string, bus-powered (0x80) and 0xFA = 250
    // units of 2 mA, that is 500 mA.
    bytes.append(static_cast<char>(interfaces)).append(char(1)).append(char(0)).append(char(0x80)).append(char(0xFA));
    return bytes + body;
}

void addInterfaceDescriptors(KernelDeviceSpec& usbDevice, const KernelUsbDeviceFacts& facts, std::uint8_t interfaces,
                             const QByteArray& body)
{
    constexpr qsizetype kDeviceDescriptorBytes = 18;
    constexpr qsizetype kConfigurationBytes = 9;
    // The loop binds by reference because the file is edited in place. An entry shorter than the
    // two headers (27 bytes) is passed over, as the offsets used below would not exist in it.
    for (auto& [name, bytes] : usbDevice.binaryAttributes) {
        if (name != QLatin1String("descriptors") || bytes.size() < kDeviceDescriptorBytes + kConfigurationBytes) {
            continue;
        }
        // wTotalLength and bNumInterfaces of the configuration grow by what comes.
        const qsizetype total = kDeviceDescriptorBytes + 2;
        // Each byte goes through uint8_t because char may be signed: a low byte of 0xF0 would
        // otherwise count as negative and spoil the sum. With 18 stored and a body of 9 bytes the
        // new length is 27, written back as 1B 00.
        const int length =
            (static_cast<std::uint8_t>(bytes[total]) | (static_cast<std::uint8_t>(bytes[total + 1]) << 8)) +
            static_cast<int>(body.size());
        bytes[total] = static_cast<char>(length & 0xFF);
        bytes[total + 1] = static_cast<char>(length >> 8);
        // bNumInterfaces is the fifth byte of the configuration descriptor, at offset 18 + 4 = 22.
        // Nothing counts the interfaces in `body`, so the caller's number has to match it.
        bytes[kDeviceDescriptorBytes + 4] = static_cast<char>(bytes[kDeviceDescriptorBytes + 4] + interfaces);
        bytes += body;
        return;
    }
    // No file yet. The triple EF/02/01 is the USB class code of a device whose functions may span
    // several interfaces.
    usbDevice.binaryAttributes.append(
        {QStringLiteral("descriptors"), usbDescriptors(facts, 0xEF, 0x02, 0x01, interfaces, body)});
}

QByteArray usbInterfaceDescriptor(std::uint8_t number, std::uint8_t endpoints, std::uint8_t interfaceClass,
                                  std::uint8_t subclass, std::uint8_t protocol)
{
    QByteArray bytes;
    bytes.append(char(9)).append(char(0x04)).append(static_cast<char>(number)).append(char(0));
    bytes.append(static_cast<char>(endpoints)).append(static_cast<char>(interfaceClass));
    bytes.append(static_cast<char>(subclass)).append(static_cast<char>(protocol)).append(char(0));
    return bytes;
}

// A hub that has left the bed does not count as found: the next call makes a new controller and a
// new hub for that bus.
KernelDeviceRef KernelUsb::rootHub(std::uint32_t bus)
{
    for (const auto& [number, hub] : rootHubs_) {
        if (number == bus && hub->present) {
            return hub;
        }
    }
    KernelDeviceSpec controller;
    controller.subsystem = QStringLiteral("pci");
    // The PCI slot follows the bus, so two controllers never share a name: bus 1 gives
    // 0000:00:14.0, bus 2 gives 0000:00:15.0. Buses count from 1.
    controller.name = QStringLiteral("0000:00:%1.0").arg(0x14 + bus - 1, 2, 16, QLatin1Char('0'));
    controller.properties = {{QStringLiteral("DRIVER"), QStringLiteral("xhci_hcd")},
                             {QStringLiteral("PCI_CLASS"), QStringLiteral("C0330")}};
    controller.tags = {};
    const KernelDeviceRef pci = bed_.add(controller);

    KernelDeviceSpec hub;
    hub.subsystem = QStringLiteral("usb");
    hub.name = QStringLiteral("usb%1").arg(bus);
    hub.parent = pci;
    hub.attributes = {{QStringLiteral("idVendor"), QStringLiteral("1d6b")},
                      {QStringLiteral("idProduct"), QStringLiteral("0002")},
                      {QStringLiteral("bcdDevice"), QStringLiteral("0601")},
                      {QStringLiteral("busnum"), QString::number(bus)},
                      {QStringLiteral("devnum"), QStringLiteral("1")},
                      {QStringLiteral("speed"), QStringLiteral("480")},
                      {QStringLiteral("product"), QStringLiteral("xHCI Host Controller")},
                      {QStringLiteral("bDeviceClass"), QStringLiteral("09")}};
    hub.properties = {{QStringLiteral("DEVTYPE"), QStringLiteral("usb_device")},
                      {QStringLiteral("PRODUCT"), QStringLiteral("1d6b/2/601")},
                      {QStringLiteral("TYPE"), QStringLiteral("9/0/1")},
                      {QStringLiteral("BUSNUM"), busNumberText(bus)},
                      {QStringLiteral("DEVNUM"), QStringLiteral("001")}};
    // Each bus has 128 minors, and number n on bus b gets (b - 1) * 128 + n - 1, so the root hub
    // of bus 2 has minor 128. freeDeviceNumber() and deviceSpec() use the same formula; change
    // them together.
    hub.node = KernelNodeSpec{QStringLiteral("bus/usb/%1/001").arg(busNumberText(bus)), kUsbDeviceMajor,
                              (bus - 1) * 128, nullptr};
    const KernelDeviceRef added = bed_.add(hub);
    rootHubs_.emplace_back(bus, added);
    return added;
}

// Finds the lowest number from 2 up whose minor no present USB node of this bus holds.
std::uint32_t KernelUsb::freeDeviceNumber(std::uint32_t bus) const
{
    std::uint32_t candidate = 2; // 1 is the root hub's
    const auto devices = bed_.devices();
    for (bool taken = true; taken;) {
        taken = false;
        for (const KernelDeviceRef& device : devices) {
            if (device->present && device->spec.subsystem == QLatin1String("usb") && device->spec.node &&
                device->spec.node->minor == (bus - 1) * 128 + candidate - 1) {
                taken = true;
                // The scan starts over after each hit, because a device already passed may hold
                // the next candidate. With 2 and 3 taken it ends once a whole round finds nobody
                // on 4.
                ++candidate;
                break;
            }
        }
    }
    return candidate;
}

// May change the bed, since it makes the root hub when the bus has none. A number picked here is
// not reserved until the spec is added: two specs made for one bus before either is added get the
// same one.
KernelDeviceSpec KernelUsb::deviceSpec(const KernelUsbDeviceFacts& facts)
{
    const std::uint32_t bus = facts.locationId >> 24;
    const QString name = platform::sysfs::usbNameFromLocationId(facts.locationId);
    const KernelDeviceRef hub = rootHub(bus);
    // The parent is the hub the port path names: the root hub for "1-2", device "1-2" for "1-2.3".
    KernelDeviceRef parent = hub;
    // All before the last dot names the hub: "1-2.3.4" sits below "1-2.3". If no present device
    // bears that name, the root hub stays the parent.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString parentName = name.left(dot);
        for (const KernelDeviceRef& device : bed_.devices()) {
            if (device->present && device->spec.subsystem == QLatin1String("usb") && device->spec.name == parentName) {
                parent = device;
            }
        }
    }
    const std::uint32_t number = facts.deviceNumber != 0 ? facts.deviceNumber : freeDeviceNumber(bus);

    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("usb");
    spec.name = name;
    spec.parent = parent;
    spec.attributes = {{QStringLiteral("idVendor"), hex4(facts.vendorId)},
                       {QStringLiteral("idProduct"), hex4(facts.productId)},
                       {QStringLiteral("bcdDevice"), hex4(facts.bcdDevice)},
                       {QStringLiteral("busnum"), QString::number(bus)},
                       {QStringLiteral("devnum"), QString::number(number)},
                       {QStringLiteral("devpath"), name.mid(name.indexOf(QLatin1Char('-')) + 1)},
                       {QStringLiteral("speed"), facts.speed},
                       {QStringLiteral("bDeviceClass"), QStringLiteral("00")},
                       {QStringLiteral("bNumConfigurations"), QStringLiteral("1")}};
    // A null string leaves the file out; an empty one makes an empty file.
    if (!facts.serialNumber.isNull()) {
        spec.attributes.append({QStringLiteral("serial"), facts.serialNumber});
    }
    if (!facts.product.isNull()) {
        spec.attributes.append({QStringLiteral("product"), facts.product});
    }
    if (!facts.manufacturer.isNull()) {
        spec.attributes.append({QStringLiteral("manufacturer"), facts.manufacturer});
    }
    // PRODUCT carries hex without leading zeros, unlike the id files: 0x0abc, 0x0012 and 0x0100
    // give "abc/12/100".
    spec.properties = {
        {QStringLiteral("DEVTYPE"), QStringLiteral("usb_device")},
        {QStringLiteral("DRIVER"), QStringLiteral("usb")},
        {QStringLiteral("PRODUCT"),
         QStringLiteral("%1/%2/%3").arg(facts.vendorId, 0, 16).arg(facts.productId, 0, 16).arg(facts.bcdDevice, 0, 16)},
        {QStringLiteral("TYPE"), QStringLiteral("0/0/0")},
        {QStringLiteral("BUSNUM"), busNumberText(bus)},
        {QStringLiteral("DEVNUM"), busNumberText(number)}};
    // Bus 1, device 5 becomes bus/usb/001/005 with minor 4; bus 2, device 3 has minor 128 + 2 =
    // 130. The handler stays null until a caller sets one, as KernelUsbCamera::plug() does before
    // adding the spec.
    spec.node = KernelNodeSpec{QStringLiteral("bus/usb/%1/%2").arg(busNumberText(bus), busNumberText(number)),
                               kUsbDeviceMajor, (bus - 1) * 128 + number - 1, nullptr};
    return spec;
}

KernelDeviceRef KernelUsb::addDevice(const KernelUsbDeviceFacts& facts, KernelTestBed::Udev udev)
{
    return bed_.add(deviceSpec(facts), udev);
}

KernelDeviceSpec KernelUsb::interfaceSpec(const KernelDeviceRef& usbDevice, int number, int interfaceClass,
                                          int subclass, int protocol)
{
    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("usb");
    spec.name = QStringLiteral("%1:1.%2").arg(usbDevice->spec.name).arg(number);
    spec.parent = usbDevice;
    // The files hold two hex digits, but the INTERFACE property below is decimal: a video-control
    // interface shows "0e" here and "14/1/0" there.
    spec.attributes = {
        {QStringLiteral("bInterfaceNumber"), QStringLiteral("%1").arg(number, 2, 16, QLatin1Char('0'))},
        {QStringLiteral("bInterfaceClass"), QStringLiteral("%1").arg(interfaceClass, 2, 16, QLatin1Char('0'))},
        {QStringLiteral("bInterfaceSubClass"), QStringLiteral("%1").arg(subclass, 2, 16, QLatin1Char('0'))},
        {QStringLiteral("bInterfaceProtocol"), QStringLiteral("%1").arg(protocol, 2, 16, QLatin1Char('0'))},
        {QStringLiteral("bAlternateSetting"), QStringLiteral(" 0")},
        {QStringLiteral("bNumEndpoints"), QStringLiteral("02")}};
    spec.properties = {
        {QStringLiteral("DEVTYPE"), QStringLiteral("usb_interface")},
        {QStringLiteral("PRODUCT"), propertyOf(usbDevice, QStringLiteral("PRODUCT"))},
        {QStringLiteral("INTERFACE"), QStringLiteral("%1/%2/%3").arg(interfaceClass).arg(subclass).arg(protocol)}};
    spec.tags = {};
    return spec;
}

// toUInt() reads base 10, so the leading zeros do no harm: "005" gives 5 and "010" gives 10. The
// result is 0 for a device without DEVNUM, such as an interface.
std::uint32_t KernelUsb::deviceNumberOf(const KernelDeviceRef& usbDevice)
{
    return propertyOf(usbDevice, QStringLiteral("DEVNUM")).toUInt();
}

} // namespace kernel
