#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Asks which remote device is audio-active (RCP id 0x2C95, payload 00 FF: a get request). The
// answer repeats the request kind (0) in byte 7; another kind is refused with a failed status and
// the echo-mismatch code. The result is byte 8, the active device.
class RcpLEAGetActiveDev : public LeaRcpPacket {
public:
    static constexpr std::uint8_t kGetRequest = 0x00;

    explicit RcpLEAGetActiveDev(int handle);
    ~RcpLEAGetActiveDev() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

protected:
    std::vector<std::uint8_t> payloadBytes() const override { return {kGetRequest, 0xFF}; }
};

} // namespace chipsdk
