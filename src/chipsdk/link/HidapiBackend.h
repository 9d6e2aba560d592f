#pragma once

#include "chipsdk/link/HidBackend.h"

namespace chipsdk {

// HidBackend over hidapi's hidraw implementation. hidapi reports every failure as -1; a failure whose cause is
// that the device node vanished (ENODEV, ENOENT) is reported as -2 so that the link layer sees the unplug.
class HidapiBackend : public HidBackend {
public:
    HidapiBackend();
    ~HidapiBackend() override;

    std::vector<HidDeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
    std::unique_ptr<HidConnection> open(const std::string& path) override;
};

} // namespace chipsdk
