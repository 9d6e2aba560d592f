#pragma once

#include "chipsdk/command/BaseFotaRcpPacket.h"

#include <cstdint>
#include <vector>

namespace chipsdk {

// Asks the device to cancel the update; any failed check reports DEVICE_CANCELLED.
class RcpCancel : public BaseFotaRcpPacket {
public:
    explicit RcpCancel(int handle);
    ~RcpCancel() override;

    std::vector<std::uint8_t> genRcpPacket();
    bool respParser(std::vector<std::uint8_t>& response) override;

    bool mDual = false;
    // Its low byte is the third payload byte.
    std::uint32_t mCancelParam = 0;
};

} // namespace chipsdk
