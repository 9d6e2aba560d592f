#pragma once

#include "chipsdk/link/HidDeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace chipsdk {

// One open HID interface. Results follow hidapi: a byte count, or a negative value on failure; -2 means the
// device is gone (the real backend maps "no such device" to it).
class HidConnection {
public:
    virtual ~HidConnection() = default;

    virtual int getSerialNumber(std::wstring& serialNumber) = 0;
    // Requests input report buffer[0] from the device (a get-report request); returns the bytes read, report
    // id included.
    virtual int getInputReport(uint8_t* buffer, std::size_t length) = 0;
    virtual int write(const uint8_t* data, std::size_t length) = 0;
    virtual void close() = 0;
};

// The SDK's seam to the HID system: the physical layer talks to hidapi only through it, so that tests put a
// simulated chip behind a fake backend.
class HidBackend {
public:
    virtual ~HidBackend() = default;

    // The HID interfaces with these ids, in the system's order.
    virtual std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
    // Opens one interface (non-exclusively); null when it cannot be opened.
    virtual std::unique_ptr<HidConnection> open(const std::string& path) = 0;

    // The system's backend (hidapi), as the host provides it; one that finds and opens nothing while the host has
    // provided none. The SDK itself does not link hidapi: the host hands it the backend.
    static std::shared_ptr<HidBackend> system();
    // Installs what system() asks for its backend, on each call (the host keeps one backend for the process).
    static void setSystemBackendProvider(std::function<std::shared_ptr<HidBackend>()> provider);
    // The backend new physical layers use: the system one unless a test replaced it.
    static std::shared_ptr<HidBackend> defaultBackend();
    static void setDefaultBackend(std::shared_ptr<HidBackend> backend);
};

} // namespace chipsdk
