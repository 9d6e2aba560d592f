#include "support/kernel/KernelSerialDevice.h"

namespace kernel {

namespace {

constexpr std::uint8_t kCommunicationsClass = 0x02;
constexpr std::uint8_t kAbstractControlModel = 0x02;
constexpr std::uint8_t kAtCommands = 0x01;
constexpr std::uint8_t kDataClass = 0x0A;

} // namespace

KernelSerialDevice::KernelSerialDevice(KernelUsb& usb, Options options) : usb_(usb), options_(std::move(options)) {}

KernelSerialDevice::~KernelSerialDevice()
{
    unplug();
}

bool KernelSerialDevice::isPlugged() const
{
    std::lock_guard lock(mutex_);
    return device_ != nullptr;
}

void KernelSerialDevice::setModelTty(QString tty)
{
    std::lock_guard lock(mutex_);
    options_.modelTty = std::move(tty);
}

QString KernelSerialDevice::ttyNode() const
{
    std::lock_guard lock(mutex_);
    return tty_ ? tty_->nodePath() : QString();
}

QString KernelSerialDevice::ttySysfsPath() const
{
    std::lock_guard lock(mutex_);
    return tty_ ? tty_->sysPath : QString();
}

KernelTtyNode* KernelSerialDevice::node() const
{
    std::lock_guard lock(mutex_);
    return node_.get();
}

int KernelSerialDevice::line() const
{
    std::lock_guard lock(mutex_);
    return device_ && relay_ == nullptr ? usb_.bed().nodeMaster(tty_) : -1;
}

void KernelSerialDevice::plug()
{
    std::lock_guard lock(mutex_);
    if (device_) {
        return;
    }
    const QByteArray body = usbInterfaceDescriptor(0, 1, kCommunicationsClass, kAbstractControlModel, kAtCommands) +
                            usbInterfaceDescriptor(1, 2, kDataClass, 0x00, 0x00);
    KernelDeviceSpec spec = usb_.deviceSpec(options_.usb);
    spec.binaryAttributes.append(
        {QStringLiteral("descriptors"), usbDescriptors(options_.usb, kCommunicationsClass, 0x00, 0x00, 2, body)});
    KernelTestBed& bed = usb_.bed();
    device_ = bed.add(spec);
    const KernelDeviceRef control =
        bed.add(usb_.interfaceSpec(device_, 0, kCommunicationsClass, kAbstractControlModel, kAtCommands));
    (void)bed.add(usb_.interfaceSpec(device_, 1, kDataClass));

    // The node of an earlier plug stays with the bed, for the programs that still hold it open.
    node_ = std::make_shared<KernelTtyNode>();
    const std::uint32_t minor = bed.freeMinor(KernelTtyNode::kAcmMajor);
    KernelDeviceSpec tty;
    tty.subsystem = QStringLiteral("tty");
    tty.name = QStringLiteral("ttyACM%1").arg(minor);
    tty.parent = control;
    tty.folder = QStringLiteral("tty");
    tty.classFolder = QStringLiteral("tty");
    tty.links = {{QStringLiteral("device"), QStringLiteral("../../../") + control->spec.name}};
    tty.node = KernelNodeSpec{tty.name, KernelTtyNode::kAcmMajor, minor, node_};
    tty_ = bed.add(tty);
    relay_.reset();
    if (!options_.modelTty.isEmpty()) {
        relay_ = std::make_unique<KernelLineRelay>(bed.nodeMaster(tty_), options_.modelTty, [this] { unplug(); });
    }
}

void KernelSerialDevice::unplug()
{
    std::lock_guard lock(mutex_);
    if (!device_) {
        return;
    }
    if (relay_ != nullptr) {
        relay_->stop();
    }
    // The tty goes first, then the interfaces and the device; the bed hangs the line up.
    usb_.bed().remove(device_);
    device_.reset();
    // The relay itself goes with the next plug or the device: this may be its own thread.
}

} // namespace kernel
