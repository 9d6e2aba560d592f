#pragma once

#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Asks the dongle for the status of the remote device at mAddress (RCP id 0x2C93). The status
// byte is the device's state: 0xFF, not connected, gives a result for the address asked with
// connection status 0 and counts as a passed command; any other value gives the connected
// device's address, remote handle id, group id and attribute (bytes 7 to 16). The answer is
// decoded only once it passed the recipient, length, type and id checks; a failure of those is
// reported as ERROR_STATUS.
class RcpLEAGetDeviceStatus : public LeaRcpPacket {
public:
    static constexpr std::uint8_t kNotConnected = 0xFF;

    explicit RcpLEAGetDeviceStatus(int handle);
    ~RcpLEAGetDeviceStatus() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    std::vector<std::uint8_t> mAddress;

protected:
    std::vector<std::uint8_t> payloadBytes() const override { return mAddress; }
};

} // namespace chipsdk
