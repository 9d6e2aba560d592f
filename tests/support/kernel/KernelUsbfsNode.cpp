/*
 * Answers the usbfs ioctls of a simulated camera's device node. Each interface has two flags,
 * driver bound and claimed by a program, and one excludes the other: a bound driver must be
 * detached before a claim, and a claim released before the driver can bind. A submitted control
 * URB is carried out at once against the camera model or the stored descriptors, then queued until
 * a reap hands it back. mutex_ guards the flags, the queue, the history and the callback; the
 * callback itself is called with the mutex released.
 */
#include "support/kernel/KernelUsbfsNode.h"

#include "platform/uvc/SimulatedUvcCamera.h"

#include <linux/types.h>
#include <linux/usb/ch9.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace kernel {

namespace {

// The setup packet at the start of a control URB's buffer; the data stage follows it.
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

void KernelUsbfsNode::setDriverChanged(DriverChanged onChange)
{
    std::lock_guard lock(mutex_);
    onChange_ = std::move(onChange);
}

// Binds as the kernel would on its own, without an entry in the history. A claimed interface
// refuses; one already bound counts as success but brings no second callback.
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
        // Copied under the lock and called after it, so the callback may use this node's other
        // methods, which take the same mutex.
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
    // find() rather than [], which would insert an entry: an interface nobody has touched counts
    // as neither bound nor claimed.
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

bool KernelUsbfsNode::ioctl(const KernelRequestRef& request)
{
    // A node marked gone answers ENODEV to each request, reaps included. Every path of this method
    // completes the request and returns true.
    if (gone_) {
        request->complete(-1, ENODEV);
        return true;
    }
    switch (request->ioctlRequest()) {
        case USBDEVFS_GET_CAPABILITIES: {
            auto* capabilities = request->argumentAs<std::uint32_t>();
            if (capabilities == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            *capabilities = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                            USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
            request->complete(0);
            return true;
        }
        case USBDEVFS_GET_SPEED:
            // The speed is the return value of the call itself; no argument is written.
            request->complete(USB_SPEED_HIGH);
            return true;
        case USBDEVFS_GETDRIVER: {
            auto* driver = request->argumentAs<usbdevfs_getdriver>();
            if (driver == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            std::lock_guard lock(mutex_);
            const Interface& interface = interfaces_[static_cast<std::uint8_t>(driver->interface)];
            // ENODATA is how usbfs says that no driver holds the interface.
            if (!interface.claimed && !interface.driverBound) {
                request->complete(-1, ENODATA);
                return true;
            }
            // A program's claim shows up as the driver "usbfs". Both names are far shorter than
            // the field, so the zeros strncpy() pads with end the string.
            std::strncpy(driver->driver, interface.claimed ? "usbfs" : "uvcvideo", sizeof driver->driver - 1);
            request->complete(0);
            return true;
        }
        case USBDEVFS_IOCTL:
            driverIoctl(request);
            return true;
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_RELEASEINTERFACE: {
            auto* number = request->argumentAs<unsigned int>();
            if (number == nullptr) {
                request->complete(-1, EFAULT);
                return true;
            }
            const bool claim = request->ioctlRequest() == USBDEVFS_CLAIMINTERFACE;
            {
                std::lock_guard lock(mutex_);
                Interface& interface = interfaces_[static_cast<std::uint8_t>(*number)];
                // A claim never pushes out a driver: the program must disconnect it first.
                // Claiming twice succeeds, while releasing what is not claimed gives EINVAL.
                if (claim && interface.driverBound) {
                    request->complete(-1, EBUSY);
                    return true;
                }
                if (!claim && !interface.claimed) {
                    request->complete(-1, EINVAL);
                    return true;
                }
                interface.claimed = claim;
            }
            // The block above has ended because note() takes the mutex itself.
            note((claim ? "claim " : "release ") + QByteArray::number(*number));
            request->complete(0);
            return true;
        }
        case USBDEVFS_SUBMITURB:
            submit(request);
            return true;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY:
            reap(request);
            return true;
        case USBDEVFS_DISCARDURB:
            request->complete(-1, EINVAL); // every URB completes at once: nothing is left to discard
            return true;
        default:
            request->complete(-1, ENOTTY);
            return true;
    }
}

// Handles the requests wrapped in USBDEVFS_IOCTL: DISCONNECT takes the driver off an interface,
// CONNECT lets it bind again. Failures are answered before anything is noted or reported.
void KernelUsbfsNode::driverIoctl(const KernelRequestRef& request)
{
    auto* command = request->argumentAs<usbdevfs_ioctl>();
    if (command == nullptr) {
        request->complete(-1, EFAULT);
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
        request->complete(-1, error);
        return;
    }
    const bool bound = command->ioctl_code == static_cast<int>(USBDEVFS_CONNECT);
    note((bound ? "attach " : "detach ") + QByteArray::number(number));
    // Runs before the request completes, so when the program's call returns the change has already
    // been acted on: for KernelUsbCamera the video node is gone after a detach and back after an
    // attach.
    if (onChange) {
        onChange(number, bound);
    }
    request->complete(result);
}

// The call's own result only says whether the URB was accepted. How the transfer went is in the
// URB's status, which the program sees when it reaps.
void KernelUsbfsNode::submit(const KernelRequestRef& request)
{
    auto* urb = request->argumentAs<usbdevfs_urb>();
    if (urb == nullptr) {
        request->complete(-1, EFAULT);
        return;
    }
    if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->endpoint != 0 ||
        urb->buffer_length < static_cast<int>(kSetupBytes)) {
        request->complete(-1, EINVAL); // a camera's video-control interface has the default pipe only
        return;
    }
    const auto length = static_cast<std::size_t>(urb->buffer_length);
    std::uint8_t* buffer = request->pointee(offsetof(usbdevfs_urb, buffer), static_cast<int>(length));
    if (buffer == nullptr) {
        request->complete(-1, EFAULT);
        return;
    }
    const std::uint8_t requestType = buffer[0];
    const std::uint8_t code = buffer[1];
    // The 16-bit fields of a setup packet are little-endian: bytes 00 01 give the value 0x0100.
    const auto value = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
    const auto index = static_cast<std::uint16_t>(buffer[4] | (buffer[5] << 8));
    const auto dataLength = static_cast<std::uint16_t>(buffer[6] | (buffer[7] << 8));
    // The data stage must fit behind the setup packet: a buffer of 34 bytes allows a length of up
    // to 26, and 27 gives EINVAL. Without this check the copies below could write past the buffer.
    if (kSetupBytes + dataLength > length) {
        request->complete(-1, EINVAL);
        return;
    }
    std::uint8_t* data = buffer + kSetupBytes;
    // Noted before the request is judged, so the history also shows requests that are then refused
    // or stalled.
    note("control " + hex(requestType, 2) + ' ' + hex(code, 2) + ' ' + hex(value, 4) + ' ' + hex(index, 4));

    // A stall is the default: whatever no branch below answers, or the model turns down, ends with
    // -EPIPE and no data.
    int status = -EPIPE;
    std::uint32_t transferred = 0;
    const bool toInterface = (requestType & USB_RECIP_MASK) == USB_RECIP_INTERFACE;
    // For a class request to an interface the low byte of the index is the interface and the high
    // byte the entity inside it. Index 0x0200 addresses entity 2 of interface 0; if the model
    // calls its interface 1, it is passed on as 0x0201.
    if (toInterface && (index & 0xFF) == videoControlInterface_ && (requestType & USB_TYPE_MASK) == USB_TYPE_CLASS) {
        {
            // A request to an interface needs it: usbfs claims it for the program on the way,
            // which a driver that holds it refuses.
            std::lock_guard lock(mutex_);
            Interface& interface = interfaces_[videoControlInterface_];
            if (interface.driverBound) {
                request->complete(-1, EBUSY);
                return;
            }
            // The claim outlasts this request: CONNECT and bindDriver() are refused until the
            // program releases the interface.
            interface.claimed = true;
        }
        platform::UvcRequest transfer;
        transfer.requestType = requestType;
        transfer.request = code;
        transfer.value = value;
        // The model knows its interface by its own number, whatever the device's layout calls it.
        transfer.index = static_cast<std::uint16_t>((index & 0xFF00) | camera_->interfaceNumber());
        transfer.length = dataLength;
        transfer.data = data;
        if (camera_->controlRequest(transfer)) {
            status = 0;
            // A set request counts as fully taken; for a get, the model says how many bytes it
            // wrote.
            transferred = transfer.isSet() ? dataLength : transfer.transferred;
        }
    } else if (requestType == (USB_DIR_IN | USB_TYPE_STANDARD | USB_RECIP_DEVICE) && code == USB_REQ_GET_DESCRIPTOR &&
               (value >> 8) == USB_DT_DEVICE) {
        // The shortest of three lengths wins: what was asked for, the 18 bytes of a device
        // descriptor, and what is stored.
        transferred =
            static_cast<std::uint32_t>(std::min<qsizetype>(dataLength, std::min<qsizetype>(18, descriptors_.size())));
        std::memcpy(data, descriptors_.constData(), transferred);
        status = 0;
    } else if (requestType == (USB_DIR_IN | USB_TYPE_STANDARD | USB_RECIP_DEVICE) && code == USB_REQ_GET_DESCRIPTOR &&
               (value >> 8) == USB_DT_CONFIG && descriptors_.size() > 18) {
        // The configuration starts right behind the 18-byte device descriptor. A program may first
        // ask for 9 bytes, gets just the header, reads the total length from it and asks again for
        // the whole.
        const QByteArray configuration = descriptors_.mid(18);
        transferred = static_cast<std::uint32_t>(std::min<qsizetype>(dataLength, configuration.size()));
        std::memcpy(data, configuration.constData(), transferred);
        status = 0;
    }
    urb->status = status;
    urb->actual_length = static_cast<int>(transferred);
    {
        std::lock_guard lock(mutex_);
        // The kept argument is what reap() later hands back, so status and length must be filled
        // in before it is queued.
        completed_.push_back(request->keepArgument());
    }
    request->complete(0);
}

// Hands out finished URBs in the order they were submitted.
void KernelUsbfsNode::reap(const KernelRequestRef& request)
{
    std::shared_ptr<void> urb;
    {
        std::lock_guard lock(mutex_);
        if (!completed_.empty()) {
            urb = completed_.front();
            completed_.pop_front();
        }
    }
    if (urb == nullptr) {
        // Also the answer to the blocking USBDEVFS_REAPURB: since URBs finish during their submit,
        // an empty queue means there is nothing to wait for.
        request->complete(-1, EAGAIN);
        return;
    }
    // The program learns which of its URBs is done by its own address, written into its pointer.
    if (request->argumentMemory(sizeof(void*)) == nullptr || !request->setArgumentPointer(0, urb)) {
        request->complete(-1, EFAULT);
        return;
    }
    request->complete(0);
}

} // namespace kernel
