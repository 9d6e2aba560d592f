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

// The libusb-1.0 form.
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

// The text every denied device open shows: which rule gives the user access.
QString uvcPermissionHint(const QString& what);

} // namespace platform
