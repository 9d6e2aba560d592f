#include "support/kernel/nodes/KernelUsbfsNode.h"

#include "platform/uvc/SimulatedUvcCamera.h"

#include <umockdev.h>

#include <linux/types.h>
#include <linux/usb/ch9.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace kernel {

namespace {

constexpr std::size_t kSetupBytes = 8;

QByteArray hex(std::uint32_t value, int width)
{
    return QByteArray::number(value, 16).rightJustified(width, '0');
}

} // namespace

KernelUsbfsNode::KernelUsbfsNode(std::shared_ptr<platform::SimulatedUvcCamera> camera, QByteArray descriptors,
                                 std::uint8_t videoControlInterface)
    : camera_(std::move(camera)), descriptors_(std::move(descriptors)), videoControlInterface_(videoControlInterface)
{
}

KernelUsbfsNode::~KernelUsbfsNode()
{
    for (UMockdevIoctlData* urb : completed_) {
        umockdev_ioctl_data_unref(urb);
    }
}

void KernelUsbfsNode::setDriverChanged(DriverChanged onChange)
{
    std::lock_guard lock(mutex_);
    onChange_ = std::move(onChange);
}

bool KernelUsbfsNode::bindDriver(std::uint8_t interfaceNumber)
{
    DriverChanged onChange;
    {
        std::lock_guard lock(mutex_);
        Interface& interface = interfaces_[interfaceNumber];
        if (interface.claimed) {
            return false;
        }
        if (interface.driverBound) {
            return true;
        }
        interface.driverBound = true;
        onChange = onChange_;
    }
    if (onChange) {
        onChange(interfaceNumber, true);
    }
    return true;
}

bool KernelUsbfsNode::driverBound(std::uint8_t interfaceNumber) const
{
    std::lock_guard lock(mutex_);
    const auto found = interfaces_.find(interfaceNumber);
    return found != interfaces_.end() && found->second.driverBound;
}

bool KernelUsbfsNode::claimed(std::uint8_t interfaceNumber) const
{
    std::lock_guard lock(mutex_);
    const auto found = interfaces_.find(interfaceNumber);
    return found != interfaces_.end() && found->second.claimed;
}

std::vector<QByteArray> KernelUsbfsNode::history() const
{
    std::lock_guard lock(mutex_);
    return history_;
}

void KernelUsbfsNode::note(QByteArray entry)
{
    std::lock_guard lock(mutex_);
    history_.push_back(std::move(entry));
}

void KernelUsbfsNode::handle(IoctlCall& call)
{
    if (gone_) {
        call.fail(ENODEV);
        return;
    }
    switch (call.request()) {
        case USBDEVFS_GET_CAPABILITIES: {
            auto* capabilities = call.argument<std::uint32_t>();
            if (capabilities == nullptr) {
                call.fail(EFAULT);
                return;
            }
            *capabilities = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                            USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
            call.succeed();
            return;
        }
        case USBDEVFS_GET_SPEED:
            call.succeed(USB_SPEED_HIGH);
            return;
        case USBDEVFS_GETDRIVER: {
            auto* driver = call.argument<usbdevfs_getdriver>();
            if (driver == nullptr) {
                call.fail(EFAULT);
                return;
            }
            std::lock_guard lock(mutex_);
            const Interface& interface = interfaces_[static_cast<std::uint8_t>(driver->interface)];
            if (!interface.claimed && !interface.driverBound) {
                call.fail(ENODATA);
                return;
            }
            std::strncpy(driver->driver, interface.claimed ? "usbfs" : "uvcvideo", sizeof driver->driver - 1);
            call.succeed();
            return;
        }
        case USBDEVFS_IOCTL:
            driverIoctl(call);
            return;
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE: {
            auto* number = call.argument<unsigned int>();
            if (number == nullptr) {
                call.fail(EFAULT);
                return;
            }
            const bool claim = call.request() == USBDEVFS_CLAIMINTERFACE;
            {
                std::lock_guard lock(mutex_);
                Interface& interface = interfaces_[static_cast<std::uint8_t>(*number)];
                if (claim && interface.driverBound) {
                    call.fail(EBUSY);
                    return;
                }
                if (!claim && !interface.claimed) {
                    call.fail(EINVAL);
                    return;
                }
                interface.claimed = claim;
            }
            note((claim ? "claim " : "release ") + QByteArray::number(*number));
            call.succeed();
            return;
        }
        case USBDEVFS_SUBMITURB:
            submit(call);
            return;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            reap(call);
            return;
        case USBDEVFS_DISCARDURB:
            call.fail(EINVAL); // every URB completes at once: nothing is left to discard
            return;
        default:
            call.fail(ENOTTY);
            return;
    }
}

void KernelUsbfsNode::driverIoctl(IoctlCall& call)
{
    auto* command = call.argument<usbdevfs_ioctl>();
    if (command == nullptr) {
        call.fail(EFAULT);
        return;
    }
    const auto number = static_cast<std::uint8_t>(command->ifno);
    DriverChanged onChange;
    long result = 0;
    int error = 0;
    {
        std::lock_guard lock(mutex_);
        Interface& interface = interfaces_[number];
        if (command->ioctl_code == static_cast<int>(USBDEVFS_DISCONNECT)) {
            if (!interface.driverBound) {
                error = ENODATA;
            } else {
                interface.driverBound = false;
                onChange = onChange_;
            }
        } else if (command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT)) {
            if (interface.claimed || interface.driverBound) {
                error = EBUSY;
            } else {
                interface.driverBound = true;
                onChange = onChange_;
                result = 1; // a driver took the interface
            }
        } else {
            error = ENOTTY;
        }
    }
    if (error != 0) {
        call.fail(error);
        return;
    }
    const bool bound = command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT);
    note((bound ? "attach " : "detach ") + QByteArray::number(number));
    if (onChange) {
        onChange(number, bound);
    }
    call.succeed(result);
}

void KernelUsbfsNode::submit(IoctlCall& call)
{
    auto* urb = call.argument<usbdevfs_urb>();
    if (urb == nullptr) {
        call.fail(EFAULT);
        return;
    }
    if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->endpoint != 0 ||
        urb->buffer_length < static_cast<int>(kSetupBytes)) {
        call.fail(EINVAL); // a camera's video-control interface has the default pipe only
        return;
    }
    const auto length = static_cast<std::size_t>(urb->buffer_length);
    std::uint8_t* buffer = call.pointee(offsetof(usbdevfs_urb, buffer), length);
    urb = call.argument<usbdevfs_urb>(); // the argument was reloaded with its buffer
    if (buffer == nullptr) {
        call.fail(EFAULT);
        return;
    }
    const std::uint8_t requestType = buffer[0];
    const std::uint8_t request = buffer[1];
    const auto value = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
    const auto index = static_cast<std::uint16_t>(buffer[4] | (buffer[5] << 8));
    const auto dataLength = static_cast<std::uint16_t>(buffer[6] | (buffer[7] << 8));
    if (kSetupBytes + dataLength > length) {
        call.fail(EINVAL);
        return;
    }
    std::uint8_t* data = buffer + kSetupBytes;
    note("control " + hex(requestType, 2) + ' ' + hex(request, 2) + ' ' + hex(value, 4) + ' ' + hex(index, 4));

    int status = -EPIPE;
    std::uint32_t transferred = 0;
    const bool toInterface = (requestType & USB_RECIP_MASK) == USB_RECIP_INTERFACE;
    if (toInterface && (index & 0xFF) == videoControlInterface_ && (requestType & USB_TYPE_MASK) == USB_TYPE_CLASS) {
        {
            // A request to an interface needs it: usbfs claims it for the program on the way,
            // which a driver that holds it refuses.
            std::lock_guard lock(mutex_);
            Interface& interface = interfaces_[videoControlInterface_];
            if (interface.driverBound) {
                call.fail(EBUSY);
                return;
            }
            interface.claimed = true;
        }
        platform::UvcRequest transfer;
        transfer.requestType = requestType;
        transfer.request = request;
        transfer.value = value;
        transfer.index = index;
        transfer.length = dataLength;
        transfer.data = data;
        if (camera_->controlRequest(transfer)) {
            status = 0;
            transferred = transfer.isSet() ? dataLength : transfer.transferred;
        }
    } else if (requestType == (USB_DIR_IN | USB_TYPE_STANDARD | USB_RECIP_DEVICE) &&
               request == USB_REQ_GET_DESCRIPTOR && (value >> 8) == USB_DT_DEVICE) {
        transferred =
            static_cast<std::uint32_t>(std::min<qsizetype>(dataLength, std::min<qsizetype>(18, descriptors_.size())));
        std::memcpy(data, descriptors_.constData(), transferred);
        status = 0;
    } else if (requestType == (USB_DIR_IN | USB_TYPE_STANDARD | USB_RECIP_DEVICE) &&
               request == USB_REQ_GET_DESCRIPTOR && (value >> 8) == USB_DT_CONFIG && descriptors_.size() > 18) {
        const QByteArray configuration = descriptors_.mid(18);
        transferred = static_cast<std::uint32_t>(std::min<qsizetype>(dataLength, configuration.size()));
        std::memcpy(data, configuration.constData(), transferred);
        status = 0;
    }
    urb->status = status;
    urb->actual_length = static_cast<int>(transferred);
    {
        std::lock_guard lock(mutex_);
        completed_.push_back(umockdev_ioctl_data_ref(call.argumentData()));
    }
    call.succeed();
}

void KernelUsbfsNode::reap(IoctlCall& call)
{
    UMockdevIoctlData* urb = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!completed_.empty()) {
            urb = completed_.front();
            completed_.erase(completed_.begin());
        }
    }
    if (urb == nullptr) {
        call.fail(EAGAIN);
        return;
    }
    if (call.argumentBytes(sizeof(void*)) == nullptr) {
        umockdev_ioctl_data_unref(urb);
        call.fail(EFAULT);
        return;
    }
    // The program learns which of its URBs is done by its own address, written into its pointer.
    umockdev_ioctl_data_set_ptr(call.argumentData(), 0, urb);
    umockdev_ioctl_data_unref(urb);
    call.succeed();
}

} // namespace kernel
