/*
 * Models a CDC serial port on a simulated USB device. prepare() adds the descriptors of its two
 * interfaces, and attach() later makes the matching interface devices and a tty node below the
 * first, joining the node to a model's tty through a relay if one is set. detach() stops that
 * relay but leaves the node and its paths readable. One mutex covers the state that the setters,
 * getters, attach() and detach() share.
 */
#include "support/kernel/KernelAcmFunction.h"

namespace kernel {

namespace {

constexpr std::uint8_t kCommunicationsClass = 0x02;
constexpr std::uint8_t kAbstractControlModel = 0x02;
constexpr std::uint8_t kAtCommands = 0x01;
constexpr std::uint8_t kDataClass = 0x0A;

} // namespace

KernelAcmFunction::KernelAcmFunction(Options options) : options_(std::move(options)) {}

KernelAcmFunction::~KernelAcmFunction()
{
    detach();
}

void KernelAcmFunction::setModelTty(QString tty)
{
    std::lock_guard lock(mutex_);
    options_.modelTty = std::move(tty);
}

void KernelAcmFunction::setHungUp(std::function<void()> hungUp)
{
    std::lock_guard lock(mutex_);
    options_.hungUp = std::move(hungUp);
}

QString KernelAcmFunction::ttyNode() const
{
    std::lock_guard lock(mutex_);
    return tty_ ? tty_->nodePath() : QString();
}

QString KernelAcmFunction::ttySysfsPath() const
{
    std::lock_guard lock(mutex_);
    return tty_ ? tty_->sysPath : QString();
}

KernelTtyNode* KernelAcmFunction::node() const
{
    std::lock_guard lock(mutex_);
    return node_.get();
}

int KernelAcmFunction::line() const
{
    std::lock_guard lock(mutex_);
    // With a relay the node's master end belongs to the relay, so callers get -1 instead of a
    // second reader on the same line.
    return attached_ && relay_ == nullptr ? bed_->nodeMaster(tty_) : -1;
}

void KernelAcmFunction::prepare(const KernelUsbDeviceFacts& facts, KernelDeviceSpec& usbDevice)
{
    const std::uint8_t number = options_.interfaceNumber;
    const QByteArray body =
        usbInterfaceDescriptor(number, 1, kCommunicationsClass, kAbstractControlModel, kAtCommands) +
        usbInterfaceDescriptor(static_cast<std::uint8_t>(number + 1), 2, kDataClass, 0x00, 0x00);
    addInterfaceDescriptors(usbDevice, facts, 2, body);
}

void KernelAcmFunction::attach(KernelUsb& usb, const KernelDeviceRef& usbDevice)
{
    std::lock_guard lock(mutex_);
    KernelTestBed& bed = usb.bed();
    bed_ = &bed;
    const int number = options_.interfaceNumber;
    const KernelDeviceRef control =
        bed.add(usb.interfaceSpec(usbDevice, number, kCommunicationsClass, kAbstractControlModel, kAtCommands));
    (void)bed.add(usb.interfaceSpec(usbDevice, number + 1, kDataClass));

    // The node of an earlier plug stays with the bed, for the programs that still hold it open.
    node_ = std::make_shared<KernelTtyNode>();
    const std::uint32_t minor = bed.freeMinor(KernelTtyNode::kAcmMajor);
    KernelDeviceSpec tty;
    tty.subsystem = QStringLiteral("tty");
    tty.name = QStringLiteral("ttyACM%1").arg(minor);
    tty.parent = control;
    tty.folder = QStringLiteral("tty");
    tty.classFolder = QStringLiteral("tty");
    // Three steps up leave the node, the "tty" folder and the control interface; the name then
    // leads back into that interface.
    tty.links = {{QStringLiteral("device"), QStringLiteral("../../../") + control->spec.name}};
    tty.node = KernelNodeSpec{tty.name, KernelTtyNode::kAcmMajor, minor, node_};
    tty_ = bed.add(tty);
    attached_ = true;
    // A relay stopped by detach() is destroyed here. With an empty modelTty none replaces it, and
    // line() hands out the master.
    relay_.reset();
    if (!options_.modelTty.isEmpty()) {
        relay_ = std::make_unique<KernelLineRelay>(bed.nodeMaster(tty_), options_.modelTty, options_.hungUp);
    }
}

void KernelAcmFunction::detach()
{
    std::lock_guard lock(mutex_);
    // The relay stays set after a detach, so the destructor's call can stop the same relay a
    // second time.
    if (relay_ != nullptr) {
        relay_->stop();
    }
    // The relay itself goes with the next plug or the function: this may be its own thread.
    attached_ = false;
}

} // namespace kernel
