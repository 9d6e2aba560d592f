#pragma once

#include "chipsdk/command/lea/LEAStatusResult.h"
#include "chipsdk/command/lea/LeaRcpPacket.h"

namespace chipsdk {

// Connects (mConnect 1) or disconnects (0) the remote device at mAddress (RCP id 0x2C92; 9 s to
// answer). The answer carries the connect status in byte 7 and repeats the address in bytes 8-14;
// an answer for another address is not this packet's (false, mErrorCode untouched). A connect
// status of 1 gives an LEAConnectResult; any other status is accepted without a result.
class RcpLEAConnect : public LeaRcpPacket {
public:
    static constexpr std::size_t kStatusPosition = 7;
    static constexpr std::size_t kAddressPosition = 8;

    explicit RcpLEAConnect(int handle);
    ~RcpLEAConnect() override;

    bool respParser(std::vector<std::uint8_t>& response) override;

    std::uint8_t mConnect = 1;
    std::vector<std::uint8_t> mAddress = std::vector<std::uint8_t>(LEAStatusResult::kAddressLength, 0);

protected:
    std::vector<std::uint8_t> payloadBytes() const override;
};

} // namespace chipsdk
