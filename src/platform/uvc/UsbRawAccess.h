#pragma once

#include "platform/uvc/UvcTransport.h"

#include <QString>

#include <memory>

namespace platform {

// Raw class requests to a camera's video-control interface with the kernel driver taken off it.
// Used for flashing and for the requests the V4L2 driver cannot carry. The driver is given back
// by close(), which the destructor calls too.
class UsbRawAccess {
public:
    virtual ~UsbRawAccess() = default;
    // Opens the device at bus/address, detaches the kernel driver from the interface and claims
    // it. On failure `error` says why (a denied open names the missing udev rule).
    [[nodiscard]] virtual bool open(int busNumber, int deviceAddress, int interfaceNumber, QString* error) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    [[nodiscard]] virtual bool controlTransfer(UvcRequest& request) = 0;
    // Releases the interface, reattaches the kernel driver when it was detached, closes the device.
    virtual void close() = 0;
};

// The libusb-1.0 form (in the backends).
class LibusbRawAccess final : public UsbRawAccess {
public:
    LibusbRawAccess();
    ~LibusbRawAccess() override;
    LibusbRawAccess(const LibusbRawAccess&) = delete;
    LibusbRawAccess& operator=(const LibusbRawAccess&) = delete;

    bool open(int busNumber, int deviceAddress, int interfaceNumber, QString* error) override;
    bool isOpen() const override;
    bool controlTransfer(UvcRequest& request) override;
    void close() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The raw access of the process: libusb from the backends, or one that opens nothing while they are unavailable
// (its error says so). Loads the backends on first call.
std::unique_ptr<UsbRawAccess> createUsbRawAccess();

// The text every denied device open shows: which rule gives the user access.
QString uvcPermissionHint(const QString& what);

} // namespace platform
