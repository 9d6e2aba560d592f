/*
 * Builds a USB camera and a USB serial port in the test bed and plays their arrival and departure.
 * Plugging writes the device records, attaches the handlers to the nodes and only then sends the
 * add uevents, parents first; unplugging marks the nodes gone, sends the remove uevents children
 * first and takes the records away. The camera's video node comes and goes on its own, through a
 * callback from the usbfs node when the driver binds or leaves. Replaced node objects are kept
 * until the device object dies, and a recursive mutex in each class covers the calls that arrive
 * from other threads.
 */
#include "support/kernel/nodes/KernelDevices.h"

#include "platform/uvc/SimulatedUvcCamera.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kernel {

namespace {

// Path below /sys; sysfsPath() puts "/sys" in front of it, and the records cut those four
// characters off again with mid(4).
constexpr char kHostController[] = "/devices/pci0000:00/0000:00:14.0";
constexpr int kUsbDeviceMajor = 189;
constexpr int kVideoMajor = 81;
constexpr int kAcmMajor = 166;

void putLe16(QByteArray& bytes, std::uint16_t value)
{
    // Low byte first, as USB descriptors store their 16-bit fields: 0x328F becomes 8F 32.
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

// The device descriptor: USB 2.0, the ids, strings 1-3 (maker, product, serial).
QByteArray deviceDescriptor(const KernelUsbIdentity& usb, std::uint8_t deviceClass, std::uint8_t subclass,
                            std::uint8_t protocol)
{
    QByteArray bytes;
    bytes.append(char(18)).append(char(0x01));
    putLe16(bytes, 0x0200);
    bytes.append(static_cast<char>(deviceClass))
        .append(static_cast<char>(subclass))
        .append(static_cast<char>(protocol));
    bytes.append(char(64));
    putLe16(bytes, usb.vendorId);
    putLe16(bytes, usb.productId);
    putLe16(bytes, 0x0100);
    // A device without a serial number gets string index 0, which in USB means "no string";
    // usbDeviceRecord() leaves out the serial attribute in the same case, so both views agree.
    bytes.append(char(1)).append(char(2)).append(static_cast<char>(usb.serialNumber.isEmpty() ? 0 : 3)).append(char(1));
    return bytes;
}

QByteArray interfaceDescriptor(std::uint8_t number, std::uint8_t endpoints, std::uint8_t interfaceClass,
                               std::uint8_t subclass, std::uint8_t protocol)
{
    QByteArray bytes;
    // The char() casts select QByteArray's single-byte append, so zero bytes are stored like the
    // others.
    bytes.append(char(9)).append(char(0x04)).append(static_cast<char>(number)).append(char(0));
    bytes.append(static_cast<char>(endpoints)).append(static_cast<char>(interfaceClass));
    bytes.append(static_cast<char>(subclass)).append(static_cast<char>(protocol)).append(char(0));
    return bytes;
}

QByteArray configuration(std::uint8_t interfaces, const QByteArray& body)
{
    QByteArray bytes;
    bytes.append(char(9)).append(char(0x02));
    // The total length counts this 9-byte header too: the serial port's two bare interface
    // descriptors make a body of 18 bytes, so the field holds 27.
    putLe16(bytes, static_cast<std::uint16_t>(9 + body.size()));
    bytes.append(static_cast<char>(interfaces)).append(char(1)).append(char(0)).append(char(0x80)).append(char(0xFA));
    return bytes + body;
}

// One line of a umockdev device record: P is the sysfs path, N the node, E a uevent property, A an
// attribute, L a link and H an attribute in hex. The text is not escaped, so it must not contain a
// line break.
QByteArray recordLine(const char* tag, const QString& text)
{
    return QByteArray(tag) + ": " + text.toUtf8() + '\n';
}

// A USB device's record: its attributes, properties, descriptors and usbfs node.
QByteArray usbDeviceRecord(const KernelUsbIdentity& usb, const QByteArray& descriptors)
{
    // Each bus owns 128 minors and device numbers start at 1: bus 1, device 5 gives minor 4, and
    // bus 2, device 5 gives 132. MINOR and the dev attribute both use this value and have to
    // agree.
    const int minor = (usb.busNumber - 1) * 128 + usb.deviceNumber - 1;
    const QString node = QStringLiteral("bus/usb/%1/%2")
                             .arg(usb.busNumber, 3, 10, QLatin1Char('0'))
                             .arg(usb.deviceNumber, 3, 10, QLatin1Char('0'));
    QByteArray record;
    record += recordLine("P", usb.sysfsPath().mid(4));
    record += recordLine("N", node);
    record += recordLine("E", QStringLiteral("SUBSYSTEM=usb"));
    record += recordLine("E", QStringLiteral("DEVTYPE=usb_device"));
    record += recordLine("E", QStringLiteral("DEVNAME=/dev/") + node);
    record += recordLine("E", QStringLiteral("BUSNUM=%1").arg(usb.busNumber, 3, 10, QLatin1Char('0')));
    record += recordLine("E", QStringLiteral("DEVNUM=%1").arg(usb.deviceNumber, 3, 10, QLatin1Char('0')));
    // Hex without padding, unlike idVendor and idProduct below: 328F:0001 gives "328f/1/100" here
    // but "328f" and "0001" there. The trailing 100 matches the bcdDevice attribute and the 0x0100
    // in the descriptor.
    record += recordLine("E", QStringLiteral("PRODUCT=%1/%2/100").arg(usb.vendorId, 0, 16).arg(usb.productId, 0, 16));
    record += recordLine("E", QStringLiteral("MAJOR=%1").arg(kUsbDeviceMajor));
    record += recordLine("E", QStringLiteral("MINOR=%1").arg(minor));
    record += recordLine("A", QStringLiteral("dev=%1:%2").arg(kUsbDeviceMajor).arg(minor));
    record += recordLine("A", QStringLiteral("idVendor=%1").arg(usb.vendorId, 4, 16, QLatin1Char('0')));
    record += recordLine("A", QStringLiteral("idProduct=%1").arg(usb.productId, 4, 16, QLatin1Char('0')));
    // The attributes are plain decimal ("1"), while the BUSNUM and DEVNUM properties are padded to
    // three digits ("001") like the node's path.
    record += recordLine("A", QStringLiteral("busnum=%1").arg(usb.busNumber));
    record += recordLine("A", QStringLiteral("devnum=%1").arg(usb.deviceNumber));
    record += recordLine("A", QStringLiteral("speed=480"));
    record += recordLine("A", QStringLiteral("bcdDevice=0100"));
    record += recordLine("A", QStringLiteral("product=") + usb.productName);
    if (!usb.serialNumber.isEmpty()) {
        record += recordLine("A", QStringLiteral("serial=") + usb.serialNumber);
    }
    record += "H: descriptors=" + descriptors.toHex().toUpper() + '\n';
    // The empty line ends the record, so that callers can join several records and add them in one
    // call.
    return record + '\n';
}

QByteArray interfaceRecord(const KernelUsbIdentity& usb, int number, std::uint8_t interfaceClass, std::uint8_t subclass,
                           std::uint8_t protocol)
{
    QByteArray record;
    record += recordLine("P", QStringLiteral("%1/%2:1.%3").arg(usb.sysfsPath().mid(4), usb.kernelName()).arg(number));
    record += recordLine("E", QStringLiteral("SUBSYSTEM=usb"));
    record += recordLine("E", QStringLiteral("DEVTYPE=usb_interface"));
    // The INTERFACE property is decimal and the attributes below are two-digit hex: class 0x0E
    // reads "14" here and "0e" there.
    record += recordLine("E", QStringLiteral("INTERFACE=%1/%2/%3").arg(interfaceClass).arg(subclass).arg(protocol));
    record += recordLine("A", QStringLiteral("bInterfaceNumber=%1").arg(number, 2, 16, QLatin1Char('0')));
    record += recordLine("A", QStringLiteral("bInterfaceClass=%1").arg(interfaceClass, 2, 16, QLatin1Char('0')));
    record += recordLine("A", QStringLiteral("bInterfaceSubClass=%1").arg(subclass, 2, 16, QLatin1Char('0')));
    record += recordLine("A", QStringLiteral("bInterfaceProtocol=%1").arg(protocol, 2, 16, QLatin1Char('0')));
    return record + '\n';
}

} // namespace

QString KernelUsbIdentity::sysfsPath() const
{
    // With the default identity this gives /sys/devices/pci0000:00/0000:00:14.0/usb1/1-2.
    return QStringLiteral("/sys%1/usb%2/%3").arg(QLatin1String(kHostController)).arg(busNumber).arg(kernelName());
}

// --- camera ----------------------------------------------------------------------------------

KernelUsbCamera::KernelUsbCamera(KernelNodeBed& bed, Options options) : bed_(bed), options_(std::move(options)) {}

KernelUsbCamera::~KernelUsbCamera()
{
    if (plugged_) {
        unplug();
    }
}

QByteArray KernelUsbCamera::descriptors() const
{
    // This count must match the interface descriptors put into the body below and the interface
    // records plug() writes.
    const std::uint8_t interfaces = options_.streamingInterface ? 2 : 1;
    QByteArray body = interfaceDescriptor(0, 0, 0x0E, 0x01, 0x00) + options_.camera->descriptors();
    if (options_.streamingInterface) {
        body += interfaceDescriptor(1, 0, 0x0E, 0x02, 0x00);
    }
    return deviceDescriptor(options_.usb, 0xEF, 0x02, 0x01) + configuration(interfaces, body);
}

QString KernelUsbCamera::usbfsNode() const
{
    return QStringLiteral("/dev/bus/usb/%1/%2")
        .arg(options_.usb.busNumber, 3, 10, QLatin1Char('0'))
        .arg(options_.usb.deviceNumber, 3, 10, QLatin1Char('0'));
}

QString KernelUsbCamera::interfacePath(int number) const
{
    return QStringLiteral("%1/%2:1.%3").arg(options_.usb.sysfsPath(), options_.usb.kernelName()).arg(number);
}

KernelVideoNode* KernelUsbCamera::video() const
{
    // The returned pointer stays valid after the node is removed, because removeVideoNode() moves
    // the object to retired_ instead of destroying it; it then belongs to a node that is gone.
    std::lock_guard lock(videoMutex_);
    return video_.get();
}

bool KernelUsbCamera::hasVideoNode() const
{
    std::lock_guard lock(videoMutex_);
    return video_ != nullptr;
}

void KernelUsbCamera::plug()
{
    if (plugged_) {
        return;
    }
    plugged_ = true;
    const KernelUsbIdentity& usb = options_.usb;
    const QByteArray allDescriptors = descriptors();
    QByteArray records = usbDeviceRecord(usb, allDescriptors) + interfaceRecord(usb, 0, 0x0E, 0x01, 0x00);
    if (options_.streamingInterface) {
        records += interfaceRecord(usb, 1, 0x0E, 0x02, 0x00);
    }
    bed_.add(records);
    // A program may still hold a descriptor from the previous plug, so the old node object has to
    // outlive its replacement.
    if (usbfs_ != nullptr) {
        retired_.push_back(usbfs_);
    }
    usbfs_ = std::make_shared<KernelUsbfsNode>(options_.camera, allDescriptors, 0);
    // Set before the node is attached and before bindDriver() below, so that no bind is missed.
    // Only interface 0, the video-control one, carries a video node; changes on the streaming
    // interface are ignored.
    usbfs_->setDriverChanged([this](std::uint8_t interfaceNumber, bool bound) {
        if (interfaceNumber != 0) {
            return;
        }
        if (bound) {
            addVideoNode();
        } else {
            removeVideoNode();
        }
    });
    bed_.attach(usbfsNode(), usbfs_->handler());
    // The events go out last: a program that reacts to one finds the records and the usbfs handler
    // in place.
    bed_.uevent(usb.sysfsPath(), "add");
    bed_.uevent(interfacePath(0), "add");
    if (options_.streamingInterface) {
        bed_.uevent(interfacePath(1), "add");
    }
    if (options_.driverBindsAtPlug && options_.streamingInterface) {
        (void)bindDriver();
    }
}

bool KernelUsbCamera::bindDriver()
{
    // Only asks the usbfs node to bind; the video node appears through the callback set in plug().
    // After an unplug usbfs_ still points to the old node, so plugged_ has to be checked as well.
    return plugged_ && usbfs_ != nullptr && usbfs_->bindDriver(0);
}

void KernelUsbCamera::addVideoNode()
{
    std::lock_guard lock(videoMutex_);
    // A second bind keeps the existing node, and a camera without a streaming interface gets none
    // even if a program asks for the driver.
    if (video_ != nullptr || !options_.streamingInterface) {
        return;
    }
    const KernelUsbIdentity& usb = options_.usb;
    // The number the bed hands out is stored back, since videoNode() and removeVideoNode() build
    // their paths from it and must name the node really created.
    options_.videoNumber = bed_.takeNodeNumber(QStringLiteral("video"), options_.videoNumber);
    const int number = options_.videoNumber;
    const QString path = interfacePath(0) + QStringLiteral("/video4linux/video%1").arg(number);
    QByteArray record;
    record += recordLine("P", path.mid(4));
    record += recordLine("N", QStringLiteral("video%1").arg(number));
    record += recordLine("E", QStringLiteral("SUBSYSTEM=video4linux"));
    record += recordLine("E", QStringLiteral("DEVNAME=/dev/video%1").arg(number));
    record += recordLine("E", QStringLiteral("MAJOR=%1").arg(kVideoMajor));
    record += recordLine("E", QStringLiteral("MINOR=%1").arg(number));
    record += recordLine("A", QStringLiteral("dev=%1:%2").arg(kVideoMajor).arg(number));
    record += recordLine("A", QStringLiteral("index=0"));
    record += recordLine("A", QStringLiteral("name=") + usb.productName);
    // Relative to the video node's own folder: three steps up from 1-2/1-2:1.0/video4linux/video0
    // is 1-2, and from there the link leads down to the interface 1-2:1.0.
    record += recordLine("L", QStringLiteral("device=../../../%1:1.0").arg(usb.kernelName()));
    bed_.add(record + '\n');
    video_ = std::make_shared<KernelVideoNode>(
        options_.camera,
        KernelVideoNode::Identity{usb.productName, QStringLiteral("usb-0000:00:14.0-%1").arg(usb.port), 0});
    bed_.attach(videoNode(), video_->handler());
    bed_.uevent(path, "add");
}

void KernelUsbCamera::removeVideoNode()
{
    std::lock_guard lock(videoMutex_);
    // unplug() calls this unconditionally, so a camera whose driver never bound, or has already
    // left, ends here.
    if (video_ == nullptr) {
        return;
    }
    const QString path = interfacePath(0) + QStringLiteral("/video4linux/video%1").arg(options_.videoNumber);
    // Marked gone before the event, so that a program reacting to the removal already meets a dead
    // node.
    video_->setGone();
    bed_.uevent(path, "remove");
    bed_.detach(videoNode());
    bed_.remove(path);
    // Kept for descriptors still open; resetting video_ lets a later bind create a fresh node.
    retired_.push_back(video_);
    video_.reset();
}

void KernelUsbCamera::unplug()
{
    if (!plugged_) {
        return;
    }
    // Cleared first, so that bindDriver() refuses from here on.
    plugged_ = false;
    removeVideoNode();
    usbfs_->setGone();
    const KernelUsbIdentity& usb = options_.usb;
    if (options_.streamingInterface) {
        bed_.uevent(interfacePath(1), "remove");
    }
    bed_.uevent(interfacePath(0), "remove");
    bed_.uevent(usb.sysfsPath(), "remove");
    // The node is hung up while still attached, and the device's folder goes last, after the
    // events that name paths in it.
    bed_.hangUp(usbfsNode());
    bed_.detach(usbfsNode());
    bed_.remove(usb.sysfsPath());
}

// --- serial port -----------------------------------------------------------------------------

KernelSerialDevice::KernelSerialDevice(KernelNodeBed& bed, Options options) : bed_(bed), options_(std::move(options)) {}

KernelSerialDevice::~KernelSerialDevice()
{
    // Does nothing when the port is already unplugged, for example by a model that hung up.
    unplug();
}

QString KernelSerialDevice::ttySysfsPath() const
{
    return QStringLiteral("%1/%2:1.0/tty/ttyACM%3")
        .arg(options_.usb.sysfsPath(), options_.usb.kernelName())
        .arg(options_.ttyNumber);
}

bool KernelSerialDevice::isPlugged() const
{
    std::lock_guard lock(mutex_);
    return plugged_;
}

int KernelSerialDevice::line() const
{
    std::lock_guard lock(mutex_);
    // With a relay the master is the relay's to read and write; handing it out too would let two
    // readers split the same bytes.
    return plugged_ && relay_ == nullptr ? bed_.masterOf(ttyNode()) : -1;
}

void KernelSerialDevice::plug()
{
    std::lock_guard lock(mutex_);
    if (plugged_) {
        return;
    }
    plugged_ = true;
    const KernelUsbIdentity& usb = options_.usb;
    const QByteArray body = interfaceDescriptor(0, 1, 0x02, 0x02, 0x01) + interfaceDescriptor(1, 2, 0x0A, 0x00, 0x00);
    const QByteArray descriptors = deviceDescriptor(usb, 0x02, 0x00, 0x00) + configuration(2, body);
    QByteArray records = usbDeviceRecord(usb, descriptors) + interfaceRecord(usb, 0, 0x02, 0x02, 0x01) +
                         interfaceRecord(usb, 1, 0x0A, 0x00, 0x00);
    // Taken before the record is built, because ttyNode() and ttySysfsPath() derive their names
    // from the stored number.
    options_.ttyNumber = bed_.takeNodeNumber(QStringLiteral("ttyACM"), options_.ttyNumber);
    const int number = options_.ttyNumber;
    QByteArray tty;
    tty += recordLine("P", ttySysfsPath().mid(4));
    tty += recordLine("N", QStringLiteral("ttyACM%1").arg(number));
    tty += recordLine("E", QStringLiteral("SUBSYSTEM=tty"));
    tty += recordLine("E", QStringLiteral("DEVNAME=/dev/ttyACM%1").arg(number));
    tty += recordLine("E", QStringLiteral("MAJOR=%1").arg(kAcmMajor));
    tty += recordLine("E", QStringLiteral("MINOR=%1").arg(number));
    tty += recordLine("A", QStringLiteral("dev=%1:%2").arg(kAcmMajor).arg(number));
    tty += recordLine("L", QStringLiteral("device=../../../%1:1.0").arg(usb.kernelName()));
    bed_.add(records + tty + '\n');
    // The bed's side of the pty is held open, so that its master never sees the slave side closed
    // between the program's opens (a pty master whose slaves are all closed reads as hung up).
    const QString pty = QFileInfo(bed_.rootDir() + ttyNode()).symLinkTarget();
    // This has to follow bed_.add(), which creates the link resolved above. O_NOCTTY keeps the pty
    // from becoming the test process's controlling terminal. A failed open leaves -1, which
    // unplug() skips.
    heldSlave_ = ::open(QFile::encodeName(pty).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (node_ != nullptr) {
        retired_.push_back(node_);
    }
    node_ = std::make_shared<KernelTtyNode>();
    bed_.attach(ttyNode(), node_->handler());
    if (!options_.modelTty.isEmpty()) {
        // A hang-up calls unplug() from the relay's thread; it waits on mutex_ until this plug has
        // sent its add events, so the removal cannot overtake them.
        relay_ = std::make_unique<KernelLineRelay>(bed_.masterOf(ttyNode()), options_.modelTty, [this] { unplug(); });
    }
    bed_.uevent(usb.sysfsPath(), "add");
    bed_.uevent(usb.sysfsPath() + QStringLiteral("/%1:1.0").arg(usb.kernelName()), "add");
    bed_.uevent(usb.sysfsPath() + QStringLiteral("/%1:1.1").arg(usb.kernelName()), "add");
    bed_.uevent(ttySysfsPath(), "add");
}

void KernelSerialDevice::unplug()
{
    std::lock_guard lock(mutex_);
    if (!plugged_) {
        return;
    }
    plugged_ = false;
    // The relay stops before the line is taken down, so that it does not go on using the node's
    // master.
    if (relay_ != nullptr) {
        relay_->stop();
    }
    const KernelUsbIdentity& usb = options_.usb;
    node_->setGone();
    bed_.uevent(ttySysfsPath(), "remove");
    bed_.uevent(usb.sysfsPath() + QStringLiteral("/%1:1.1").arg(usb.kernelName()), "remove");
    bed_.uevent(usb.sysfsPath() + QStringLiteral("/%1:1.0").arg(usb.kernelName()), "remove");
    bed_.uevent(usb.sysfsPath(), "remove");
    bed_.remove(usb.sysfsPath());
    bed_.hangUp(ttyNode());
    bed_.detach(ttyNode());
    if (heldSlave_ >= 0) {
        ::close(heldSlave_);
        // Reset so that the descriptor is closed only once and a later plug starts without one.
        heldSlave_ = -1;
    }
    // The relay itself goes with the next plug or the device: this may be its own thread.
}

} // namespace kernel
