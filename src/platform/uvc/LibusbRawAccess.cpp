/*
 * Gives raw control-transfer access to one USB interface through libusb. open() finds the device
 * by bus and address, confirms its identity, takes the interface from the kernel driver and claims
 * it; controlTransfer() works only after that. State records how far open() got, so close() can
 * undo exactly those steps, whether it is called after a failure halfway, by the owner or by the
 * destructor. Each access has its own libusb context.
 */
#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendFactories.h"
#include "platform/uvc/UsbRawAccess.h"

#include <QStringList>

#include <libusb.h>

namespace platform {

namespace {

// A control request that the camera does not answer within this time has failed; libusb waits
// on its own, this is not a pause of ours.
constexpr unsigned int kControlTransferTimeoutMs = 1000;

// The hub ports from the root ("2.3"), as the kernel names the device after its bus.
QString portPathOf(libusb_device* device)
{
    // USB allows at most seven ports in a chain, so eight entries suffice. Ports 2 and 3 give
    // "2.3"; a root hub (depth 0) or an error (negative depth) gives an empty string.
    std::uint8_t ports[8] = {};
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    QStringList parts;
    for (int i = 0; i < depth; ++i) {
        parts << QString::number(ports[i]);
    }
    return parts.join(QLatin1Char('.'));
}

} // namespace

// `claimed` and `detached` are separate because a claim can fail after the driver was taken off,
// and an interface can be claimed that had no driver to take off.
struct LibusbRawAccess::State {
    libusb_context* context = nullptr;
    libusb_device_handle* handle = nullptr;
    int interfaceNumber = -1;
    bool claimed = false;
    bool detached = false;
};

LibusbRawAccess::LibusbRawAccess() : state_(std::make_unique<State>()) {}

LibusbRawAccess::~LibusbRawAccess()
{
    close();
}

bool LibusbRawAccess::open(const UsbRawTarget& target, int interfaceNumber, QString* error)
{
    // An access already open stays as it is, and the arguments are not looked at; another device
    // or interface needs close() first.
    if (isOpen()) {
        return true;
    }
    // Each failure after this point leaves through here, so a half-finished open() never keeps a
    // handle, a context or a detached driver. The message is built before close() resets the
    // state.
    const auto fail = [&](const QString& text) {
        if (error != nullptr) {
            *error = text;
        }
        close();
        return false;
    };
    if (libusb_init(&state_->context) != 0) {
        state_->context = nullptr;
        return fail(QStringLiteral("libusb could not start"));
    }
    const QString where = QStringLiteral("USB device %1-%2").arg(target.busNumber).arg(target.deviceAddress);
    libusb_device** list = nullptr;
    // On an error the count is negative and the list stays null: the loop is skipped and the
    // result remains LIBUSB_ERROR_NO_DEVICE.
    const ssize_t count = libusb_get_device_list(state_->context, &list);
    libusb_device* match = nullptr;
    QString stranger;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) != target.busNumber ||
            libusb_get_device_address(list[i]) != target.deviceAddress) {
            continue;
        }
        // The bus gives a freed address to the next device that enumerates: the device there now
        // must be the one that was listed, by its ids and its place.
        libusb_device_descriptor descriptor{};
        // If the descriptor cannot be read, the device is treated as a stranger too, and the
        // message shows zeros for its ids. An empty target port path skips the place check.
        const bool described = libusb_get_device_descriptor(list[i], &descriptor) == 0;
        const QString portPath = portPathOf(list[i]);
        if (!described || descriptor.idVendor != target.vendorId || descriptor.idProduct != target.productId ||
            (!target.portPath.isEmpty() && portPath != target.portPath)) {
            stranger = QStringLiteral("0x%1:0x%2 at port %3")
                           .arg(descriptor.idVendor, 4, 16, QLatin1Char('0'))
                           .arg(descriptor.idProduct, 4, 16, QLatin1Char('0'))
                           .arg(portPath);
            break;
        }
        match = list[i];
        break;
    }
    int result = LIBUSB_ERROR_NO_DEVICE;
    if (match != nullptr) {
        result = libusb_open(match, &state_->handle);
    }
    // Freeing the list also drops its device references, so this must follow libusb_open(), which
    // takes a reference of its own for the handle.
    if (list != nullptr) {
        libusb_free_device_list(list, 1);
    }
    // Tested before the result, which is still LIBUSB_ERROR_NO_DEVICE in this case and would hide
    // that another device has taken the address.
    if (!stranger.isEmpty()) {
        return fail(QStringLiteral("%1 is no longer the camera 0x%2:0x%3 listed at port %4 but %5; not opened")
                        .arg(where)
                        .arg(target.vendorId, 4, 16, QLatin1Char('0'))
                        .arg(target.productId, 4, 16, QLatin1Char('0'))
                        .arg(target.portPath, stranger));
    }
    if (result == LIBUSB_ERROR_ACCESS) {
        state_->handle = nullptr;
        return fail(uvcPermissionHint(where));
    }
    if (result != 0) {
        state_->handle = nullptr;
        return fail(QStringLiteral("cannot open %1: %2").arg(where, QString::fromUtf8(libusb_strerror(result))));
    }
    // Stored before the detach, since close() needs the number to give the interface back if a
    // later step fails.
    state_->interfaceNumber = interfaceNumber;
    // Just 1 means a driver is bound. With 0, or an error such as a platform without this query,
    // the claim below decides.
    if (libusb_kernel_driver_active(state_->handle, interfaceNumber) == 1) {
        result = libusb_detach_kernel_driver(state_->handle, interfaceNumber);
        if (result != 0) {
            return fail(QStringLiteral("cannot take the kernel driver off interface %1 of %2: %3")
                            .arg(interfaceNumber)
                            .arg(where, QString::fromUtf8(libusb_strerror(result))));
        }
        // Set before the claim is tried, so that a failed claim still makes close() reattach the
        // driver.
        state_->detached = true;
    }
    result = libusb_claim_interface(state_->handle, interfaceNumber);
    if (result != 0) {
        return fail(QStringLiteral("cannot claim interface %1 of %2: %3")
                        .arg(interfaceNumber)
                        .arg(where, QString::fromUtf8(libusb_strerror(result))));
    }
    state_->claimed = true;
    return true;
}

bool LibusbRawAccess::isOpen() const
{
    // A handle without a claim does not count as open; that state exists only inside open().
    return state_->handle != nullptr && state_->claimed;
}

bool LibusbRawAccess::controlTransfer(UvcRequest& request)
{
    // Cleared first, so a failed request never shows the count of an earlier one.
    request.transferred = 0;
    if (!isOpen()) {
        return false;
    }
    const int result = libusb_control_transfer(state_->handle, request.requestType, request.request, request.value,
                                               request.index, request.data, request.length, kControlTransferTimeoutMs);
    if (result < 0) {
        return false;
    }
    // A short answer is still a success: the camera may send fewer bytes than `length`, so the
    // caller has to look at `transferred`.
    request.transferred = static_cast<std::uint32_t>(result);
    return true;
}

// May be called in any state and more than once: the reset at the end leaves nothing for a second
// call to undo. The order is release, reattach, close the handle, then leave the context the
// handle belongs to.
void LibusbRawAccess::close()
{
    if (state_->handle != nullptr) {
        if (state_->claimed) {
            // Comes before the reattach, because libusb answers LIBUSB_ERROR_BUSY while the
            // interface is still claimed.
            libusb_release_interface(state_->handle, state_->interfaceNumber);
        }
        if (state_->claimed || state_->detached) {
            // The kernel does not bind a driver to an interface by itself once a program lets go
            // of it: an interface claimed before its driver bound (a camera just plugged) would
            // stay without one. Whether detached here or never bound, the driver is asked back.
            const int result = libusb_attach_kernel_driver(state_->handle, state_->interfaceNumber);
            // Busy, no driver found and device gone are not logged as failures here. No driver
            // found gets its own warning below when open() had detached one, since the interface
            // had a driver before.
            if (result != 0 && result != LIBUSB_ERROR_BUSY && result != LIBUSB_ERROR_NOT_FOUND &&
                result != LIBUSB_ERROR_NO_DEVICE) {
                PLATFORM_LOG(PlatformLogLevel::Warn,
                             QStringLiteral("could not give interface %1 back to the kernel driver: %2")
                                 .arg(state_->interfaceNumber)
                                 .arg(QString::fromUtf8(libusb_strerror(result))));
            } else if (result == LIBUSB_ERROR_NOT_FOUND && state_->detached) {
                PLATFORM_LOG(PlatformLogLevel::Warn,
                             QStringLiteral("no kernel driver took interface %1 back").arg(state_->interfaceNumber));
            }
        }
        libusb_close(state_->handle);
    }
    if (state_->context != nullptr) {
        libusb_exit(state_->context);
    }
    *state_ = State{};
}

std::unique_ptr<UsbRawAccess> createLibusbRawAccess()
{
    return std::make_unique<LibusbRawAccess>();
}

} // namespace platform
