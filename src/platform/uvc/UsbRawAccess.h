#pragma once

#include "platform/uvc/UvcTransport.h"

#include <QString>

#include <memory>

namespace platform {

// The USB device a raw access is meant for: where the bus listed it (bus number and the address it
// gave the device) and what it was then (its ids and the hub ports from the root, "2.3"). A bus
// hands an address to the next device once the old one has gone, so the address alone may name
// another device by the time it is opened.
struct UsbRawTarget {
    int busNumber = 0;
    int deviceAddress = 0;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    QString portPath; // empty: not checked
};

// Raw class requests to a camera's video-control interface with the kernel driver taken off it.
// Used for flashing and for the requests the V4L2 driver cannot carry. The driver is given back
// by close(), which the destructor calls too.
class UsbRawAccess {
public:
    virtual ~UsbRawAccess() = default;
    // Opens the device at the target's bus and address when it still is the device listed there,
    // detaches the kernel driver from the interface and claims it. On failure `error` says why (a
    // denied open names the missing udev rule).
    [[nodiscard]] virtual bool open(const UsbRawTarget& target, int interfaceNumber, QString* error) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    [[nodiscard]] virtual bool controlTransfer(UvcRequest& request) = 0;
    // Releases the interface and lets the kernel bind its driver to it again (whether it was
    // detached here or had not bound yet when the interface was claimed), closes the device.
    virtual void close() = 0;
};

// The libusb-1.0 form (in the backends).
class LibusbRawAccess final : public UsbRawAccess {
public:
    LibusbRawAccess();
    ~LibusbRawAccess() override;
    LibusbRawAccess(const LibusbRawAccess&) = delete;
    LibusbRawAccess& operator=(const LibusbRawAccess&) = delete;

    bool open(const UsbRawTarget& target, int interfaceNumber, QString* error) override;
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
