/*
 * Puts a simulated UVC camera on the bed as a USB device with a usbfs node, and makes its video
 * node come and go with the driver. plug() creates the usbfs node, the device and the interfaces.
 * From then on the usbfs node reports driver changes through a callback, which adds or removes the
 * video node for interface 0; bindDriver() reaches the video node only by that path. videoMutex_
 * guards the video node and its device, so the getters see both or neither.
 */
#include "support/kernel/KernelUsbCamera.h"

#include "platform/uvc/SimulatedUvcCamera.h"

namespace kernel {

namespace {

constexpr std::uint8_t kVideoClass = 0x0E;
constexpr std::uint8_t kVideoControl = 0x01;
constexpr std::uint8_t kVideoStreaming = 0x02;

// "usb-0000:00:14.0-2.3", as uvcvideo names a camera's bus: its host controller and its port path.
QString busInfoOf(const KernelDeviceRef& usbDevice)
{
    // The climb goes on to the top, so with several PCI ancestors the outermost one gives the
    // name. With none, that part stays empty.
    QString controller;
    for (KernelDeviceRef up = usbDevice->spec.parent; up; up = up->spec.parent) {
        if (up->spec.subsystem == QLatin1String("pci")) {
            controller = up->spec.name;
        }
    }
    const QString name = usbDevice->spec.name;
    return QStringLiteral("usb-%1-%2").arg(controller, name.mid(name.indexOf(QLatin1Char('-')) + 1));
}

} // namespace

KernelUsbCamera::KernelUsbCamera(KernelUsb& usb, Options options) : usb_(usb), options_(std::move(options)) {}

KernelUsbCamera::~KernelUsbCamera()
{
    unplug();
}

QByteArray KernelUsbCamera::descriptors() const
{
    const std::uint8_t interfaces = options_.streamingInterface ? 2 : 1;
    // Class-specific descriptors belong to the interface descriptor before them, so the model's
    // bytes must come directly after the video-control interface and before the streaming one.
    QByteArray body = usbInterfaceDescriptor(0, 0, kVideoClass, kVideoControl, 0x00) + options_.camera->descriptors();
    if (options_.streamingInterface) {
        body += usbInterfaceDescriptor(1, 0, kVideoClass, kVideoStreaming, 0x00);
    }
    return usbDescriptors(options_.usb, 0xEF, 0x02, 0x01, interfaces, body);
}

QString KernelUsbCamera::usbfsNode() const
{
    return device_ ? device_->nodePath() : QString();
}

QString KernelUsbCamera::videoNode() const
{
    std::lock_guard lock(videoMutex_);
    return videoDevice_ ? videoDevice_->nodePath() : QString();
}

KernelVideoNode* KernelUsbCamera::video() const
{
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
    if (device_) {
        return;
    }
    // The usbfs node and the sysfs file get the same bytes, so a program sees one device whichever
    // it reads.
    const QByteArray allDescriptors = descriptors();
    // The node of an earlier plug stays with the bed, for the programs that still hold it open.
    usbfs_ = std::make_shared<KernelUsbfsNode>(options_.camera, allDescriptors, 0);
    // Must be set before the driver binds: without the callback bindDriver() would succeed and no
    // video node would appear.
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
    KernelDeviceSpec spec = usb_.deviceSpec(options_.usb);
    spec.binaryAttributes.append({QStringLiteral("descriptors"), allDescriptors});
    spec.node->handler = usbfs_;
    KernelTestBed& bed = usb_.bed();
    // Parents go first. controlInterface_ has to be set before bindDriver() runs, because
    // addVideoNode() does nothing while it is null.
    device_ = bed.add(spec);
    controlInterface_ = bed.add(usb_.interfaceSpec(device_, 0, kVideoClass, kVideoControl));
    if (options_.streamingInterface) {
        (void)bed.add(usb_.interfaceSpec(device_, 1, kVideoClass, kVideoStreaming));
        if (options_.driverBindsAtPlug) {
            (void)bindDriver();
        }
    }
}

bool KernelUsbCamera::bindDriver()
{
    // False while unplugged, and also while a program has claimed interface 0.
    return device_ && usbfs_->bindDriver(0);
}

void KernelUsbCamera::addVideoNode()
{
    std::lock_guard lock(videoMutex_);
    // An existing node is kept, so a repeated call adds no second one.
    if (video_ != nullptr || !options_.streamingInterface || !controlInterface_) {
        return;
    }
    KernelTestBed& bed = usb_.bed();
    const std::uint32_t minor = bed.freeMinor(KernelVideoNode::kVideoMajor);
    video_ = std::make_shared<KernelVideoNode>(options_.camera,
                                               KernelVideoNode::Identity{options_.usb.product, busInfoOf(device_), 0});
    KernelDeviceSpec spec;
    spec.subsystem = QStringLiteral("video4linux");
    spec.name = QStringLiteral("video%1").arg(minor);
    spec.parent = controlInterface_;
    spec.folder = QStringLiteral("video4linux");
    spec.classFolder = QStringLiteral("video4linux");
    spec.attributes = {{QStringLiteral("index"), QStringLiteral("0")}, {QStringLiteral("name"), options_.usb.product}};
    // The link is resolved from the video node's own folder: for 1-2:1.0/video4linux/video0 three
    // steps up lead to the USB device's folder, and the name leads back down to the interface.
    spec.links = {{QStringLiteral("device"), QStringLiteral("../../../") + controlInterface_->spec.name}};
    spec.node = KernelNodeSpec{spec.name, KernelVideoNode::kVideoMajor, minor, video_};
    videoDevice_ = bed.add(spec);
}

void KernelUsbCamera::removeVideoNode()
{
    std::lock_guard lock(videoMutex_);
    if (!videoDevice_) {
        return;
    }
    usb_.bed().remove(videoDevice_);
    videoDevice_.reset();
    video_.reset();
}

void KernelUsbCamera::unplug()
{
    if (!device_) {
        return;
    }
    // The kernel's order: the video node goes with its driver, then the interfaces and the device.
    removeVideoNode();
    usb_.bed().remove(device_);
    // With device_ empty a second unplug(), such as the destructor's, returns at once, and plug()
    // may run again.
    device_.reset();
    controlInterface_.reset();
}

} // namespace kernel
