#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Checks that the remote device at mAddress is connected (RCP id 0x2C93). A status byte 0xFF (not
// connected) fails with REMOTE_NOT_CONNECTED; any other value is accepted, without a result. The
// status is looked at only once the answer passed the recipient, length, type and id checks; a
// failure of those is reported as ERROR_STATUS.
class RcpLEACheckDeviceStatus : public LeaRcpPacket {
public:
    static constexpr std::uint8_t kNotConnected = 0xFF;

    explicit RcpLEACheckDeviceStatus(int handle);
    ~RcpLEACheckDeviceStatus() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    std::vector<std::uint8_t> mAddress;

protected:
    std::vector<std::uint8_t> payloadBytes() const override { return mAddress; }
};

} // namespace chipsdk
