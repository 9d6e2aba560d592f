#include "platform/core/PlatformLog.h"
#include "platform/modules/BackendFactories.h"
#include "platform/uvc/UsbRawAccess.h"

#include <libusb.h>

namespace platform {

namespace {

// A control request that the camera does not answer within this time has failed; libusb waits
// on its own, this is not a pause of ours.
constexpr unsigned int kControlTransferTimeoutMs = 1000;

} // namespace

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

bool LibusbRawAccess::open(int busNumber, int deviceAddress, int interfaceNumber, QString* error)
{
    if (isOpen()) {
        return true;
    }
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
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(state_->context, &list);
    libusb_device* match = nullptr;
    for (ssize_t i = 0; i < count; ++i) {
        if (libusb_get_bus_number(list[i]) == busNumber && libusb_get_device_address(list[i]) == deviceAddress) {
            match = list[i];
            break;
        }
    }
    int result = LIBUSB_ERROR_NO_DEVICE;
    if (match != nullptr) {
        result = libusb_open(match, &state_->handle);
    }
    if (list != nullptr) {
        libusb_free_device_list(list, 1);
    }
    const QString where = QStringLiteral("USB device %1-%2").arg(busNumber).arg(deviceAddress);
    if (result == LIBUSB_ERROR_ACCESS) {
        state_->handle = nullptr;
        return fail(uvcPermissionHint(where));
    }
    if (result != 0) {
        state_->handle = nullptr;
        return fail(QStringLiteral("cannot open %1: %2").arg(where, QString::fromUtf8(libusb_strerror(result))));
    }
    state_->interfaceNumber = interfaceNumber;
    if (libusb_kernel_driver_active(state_->handle, interfaceNumber) == 1) {
        result = libusb_detach_kernel_driver(state_->handle, interfaceNumber);
        if (result != 0) {
            return fail(QStringLiteral("cannot take the kernel driver off interface %1 of %2: %3")
                            .arg(interfaceNumber)
                            .arg(where, QString::fromUtf8(libusb_strerror(result))));
        }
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
    return state_->handle != nullptr && state_->claimed;
}

bool LibusbRawAccess::controlTransfer(UvcRequest& request)
{
    request.transferred = 0;
    if (!isOpen()) {
        return false;
    }
    const int result = libusb_control_transfer(state_->handle, request.requestType, request.request, request.value,
                                               request.index, request.data, request.length, kControlTransferTimeoutMs);
    if (result < 0) {
        return false;
    }
    request.transferred = static_cast<std::uint32_t>(result);
    return true;
}

void LibusbRawAccess::close()
{
    if (state_->handle != nullptr) {
        if (state_->claimed) {
            libusb_release_interface(state_->handle, state_->interfaceNumber);
        }
        if (state_->detached) {
            const int result = libusb_attach_kernel_driver(state_->handle, state_->interfaceNumber);
            if (result != 0) {
                PLATFORM_LOG(PlatformLogLevel::Warn,
                             QStringLiteral("could not give interface %1 back to the kernel driver: %2")
                                 .arg(state_->interfaceNumber)
                                 .arg(QString::fromUtf8(libusb_strerror(result))));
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
