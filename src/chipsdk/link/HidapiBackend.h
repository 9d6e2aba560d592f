#pragma once

#include "chipsdk/link/HidBackend.h"

namespace chipsdk {

// HidBackend over hidapi's hidraw implementation. hidapi reports every failure as -1; a failure whose cause is
// that the device node vanished (ENODEV, ENOENT) is reported as -2 so that the link layer sees the unplug.
class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

    // Initialises hidapi once for the whole process, whoever asks first (this backend, the application's HID
    // manager or its raw HID access); later calls return the first call's result. Nothing calls hid_exit while
    // the process runs: another user may still hold an open device.
    static int initialiseLibrary();

    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidConnection> open(const std::string& path) override;
};

} // namespace chipsdk
