/*
 * Presents a simulated UVC camera as a USB device: its descriptors, its usbfs node, its
 * interfaces, and a video node that follows the driver's hold on the control interface. prepare()
 * makes the usbfs node, attach() then adds the interfaces and may bind the driver, and detach()
 * takes the video node away and forgets the device. Binding runs through the usbfs node, whose
 * callback calls addVideoNode() or removeVideoNode(). The mutex guards the references these steps
 * share.
 */
#include "support/kernel/KernelUvcFunction.h"

#include "platform/uvc/SimulatedUvcCamera.h"

namespace kernel {

namespace {

constexpr std::uint8_t kVideoClass = 0x0E;
constexpr std::uint8_t kVideoControl = 0x01;
constexpr std::uint8_t kVideoStreaming = 0x02;

// "usb-0000:00:14.0-2.3", as uvcvideo names a camera's bus: its host controller and its port path.
QString busInfoOf(const KernelDeviceRef& usbDevice)
{
    QString controller;
    for (KernelDeviceRef up = usbDevice->spec.parent; up; up = up->spec.parent) {
        if (up->spec.subsystem == QLatin1String("pci")) {
            // A pci ancestor replaces one found below it, so the one nearest the root names the
            // bus.
            controller = up->spec.name;
        }
    }
    const QString name = usbDevice->spec.name;
    // A device named "1-2.3" gives the port path "2.3"; without a dash indexOf() is -1 and the
    // whole name is used.
    return QStringLiteral("usb-%1-%2").arg(controller, name.mid(name.indexOf(QLatin1Char('-')) + 1));
}

} // namespace

KernelUvcFunction::KernelUvcFunction(Options options) : options_(std::move(options)) {}

std::uint8_t KernelUvcFunction::interfaceNumber() const
{
    return options_.interfaceNumber.value_or(options_.camera->interfaceNumber());
}

QByteArray KernelUvcFunction::interfaceDescriptors() const
{
    const std::uint8_t number = interfaceNumber();
    QByteArray body =
        usbInterfaceDescriptor(number, 0, kVideoClass, kVideoControl, 0x00) + options_.camera->descriptors();
    if (options_.streamingInterface) {
        body += usbInterfaceDescriptor(static_cast<std::uint8_t>(number + 1), 0, kVideoClass, kVideoStreaming, 0x00);
    }
    return body;
}

void KernelUvcFunction::prepare(const KernelUsbDeviceFacts& facts, KernelDeviceSpec& usbDevice)
{
    std::lock_guard lock(mutex_);
    // Runs before the attribute is read back below, so that the usbfs node gets the descriptors
    // with the interfaces in them.
    addInterfaceDescriptors(usbDevice, facts, options_.streamingInterface ? 2 : 1, interfaceDescriptors());
    QByteArray all;
    for (const auto& [name, bytes] : usbDevice.binaryAttributes) {
        if (name == QLatin1String("descriptors")) {
            all = bytes;
        }
    }
    // The node of an earlier plug stays with the bed, for the programs that still hold it open.
    usbfs_ = std::make_shared<KernelUsbfsNode>(options_.camera, all, interfaceNumber());
    usbfs_->setDriverChanged([this](std::uint8_t number, bool bound) {
        // A change on the streaming interface leaves the video node alone.
        if (number != interfaceNumber()) {
            return;
        }
        if (bound) {
            addVideoNode();
        } else {
            removeVideoNode();
        }
    });
    usbDevice.node->handler = usbfs_;
    product_ = facts.product;
}

void KernelUvcFunction::attach(KernelUsb& usb, const KernelDeviceRef& usbDevice)
{
    {
        std::lock_guard lock(mutex_);
        usb_ = &usb;
        device_ = usbDevice;
        const int number = interfaceNumber();
        // Must be set before the driver binds: addVideoNode() does nothing without it and uses it
        // as the video node's parent.
        controlInterface_ = usb.bed().add(usb.interfaceSpec(usbDevice, number, kVideoClass, kVideoControl));
        if (!options_.streamingInterface) {
            return;
        }
        (void)usb.bed().add(usb.interfaceSpec(usbDevice, number + 1, kVideoClass, kVideoStreaming));
    }
    if (options_.driverBindsAtPlug) {
        (void)bindDriver();
    }
}

void KernelUvcFunction::detach()
{
    // The kernel's order: the video node goes with its driver, then the interfaces and the device.
    removeVideoNode();
    std::lock_guard lock(mutex_);
    device_.reset();
    controlInterface_.reset();
}

bool KernelUvcFunction::bindDriver()
{
    std::shared_ptr<KernelUsbfsNode> usbfs;
    {
        std::lock_guard lock(mutex_);
        if (!device_ || !options_.streamingInterface) {
            return false;
        }
        // The node is called only after the lock is released, as it has a mutex of its own and
        // calls back into this object.
        usbfs = usbfs_;
    }
    return usbfs->bindDriver(interfaceNumber());
}

QString KernelUvcFunction::videoNode() const
{
    std::lock_guard lock(mutex_);
    return videoDevice_ ? videoDevice_->nodePath() : QString();
}

KernelUsbfsNode* KernelUvcFunction::usbfs() const
{
    std::lock_guard lock(mutex_);
    return usbfs_.get();
}

KernelVideoNode* KernelUvcFunction::video() const
{
    std::lock_guard lock(mutex_);
    return video_.get();
}

bool KernelUvcFunction::hasVideoNode() const
{
    std::lock_guard lock(mutex_);
    return video_ != nullptr;
}

void KernelUvcFunction::addVideoNode()
{
    std::lock_guard lock(mutex_);
    // A second bind while the node exists changes nothing.
    if (video_ != nullptr || !options_.streamingInterface || !controlInterface_) {
        return;
    }
    KernelTestBed& bed = usb_->bed();
    const std::uint32_t minor = bed.freeMinor(KernelVideoNode::kVideoMajor);
    // The identity carries the model's own interface number rather than interfaceNumber(), so
    // requests still reach the model when the options renumber the interface.
    video_ = std::make_shared<KernelVideoNode>(
        options_.camera, KernelVideoNode::Identity{product_, busInfoOf(device_), options_.camera->interfaceNumber()});
    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("video4linux");
    spec.name = QStringLiteral("video%1").arg(minor);
    spec.parent = controlInterface_;
    spec.folder = QStringLiteral("video4linux");
    spec.classFolder = QStringLiteral("video4linux");
    spec.attributes = {{QStringLiteral("index"), QStringLiteral("0")}, {QStringLiteral("name"), product_}};
    // Seen from video4linux/video0 below the interface, three steps up is the folder that holds
    // the interface, so the link ends at the interface itself.
    spec.links = {{QStringLiteral("device"), QStringLiteral("../../../") + controlInterface_->spec.name}};
    spec.node = KernelNodeSpec{spec.name, KernelVideoNode::kVideoMajor, minor, video_};
    videoDevice_ = bed.add(spec);
}

void KernelUvcFunction::removeVideoNode()
{
    std::lock_guard lock(mutex_);
    // Nothing is left to do when the driver has already gone, as when a program detached it before
    // the unplug.
    if (!videoDevice_) {
        return;
    }
    usb_->bed().remove(videoDevice_);
    videoDevice_.reset();
    video_.reset();
}

} // namespace kernel
