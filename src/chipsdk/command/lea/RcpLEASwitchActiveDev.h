#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Makes a remote device audio-active (RCP id 0x2C95, payload 01 and the device: a set request).
// The answer repeats the request kind (1) in byte 7; another kind is refused with a failed status
// and the echo-mismatch code. No result.
class RcpLEASwitchActiveDev : public LeaRcpPacket {
public:
    static constexpr std::uint8_t kSetRequest = 0x01;

    explicit RcpLEASwitchActiveDev(int handle);
    ~RcpLEASwitchActiveDev() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    // The device to make active: the group id of the chosen device.
    std::uint8_t mActiveDevice = 0xFF;

protected:
    std::vector<std::uint8_t> payloadBytes() const override { return {kSetRequest, mActiveDevice}; }
};

} // namespace chipsdk
